#pragma once

#include <QCoro/QCoroTask>
#include <QObject>
#include <QVariantList>

namespace zeltra {

// The sales kept on this machine, for the screens: how many wait to be sent,
// how many the server refused, and each one (client id, saved time, total,
// refused and why). A refused sale is never sent again; the user may delete
// it here. Read on the database thread.
class WaitingSales : public QObject {
    Q_OBJECT
    Q_PROPERTY(int waiting READ waiting NOTIFY changed)
    Q_PROPERTY(int refused READ refused NOTIFY changed)
    Q_PROPERTY(QVariantList sales READ sales NOTIFY changed)
public:
    explicit WaitingSales(QObject* parent = nullptr);

    int waiting() const { return waiting_; }
    int refused() const { return refused_; }
    const QVariantList& sales() const { return sales_; }

    Q_INVOKABLE void refresh() { refreshAsync(); }
    QCoro::Task<void> refreshAsync();
    // Deletes a refused sale (a waiting one is not deleted here).
    Q_INVOKABLE void remove(const QString& clientSideGuid) { removeAsync(clientSideGuid); }
    QCoro::Task<void> removeAsync(QString clientSideGuid);
    // A refused sale waits to be sent again with the next upload.
    Q_INVOKABLE void sendAgain(const QString& clientSideGuid) { sendAgainAsync(clientSideGuid); }
    QCoro::Task<void> sendAgainAsync(QString clientSideGuid);

Q_SIGNALS:
    void changed();

private:
    int waiting_ = 0;
    int refused_ = 0;
    QVariantList sales_;
};

}  // namespace zeltra
