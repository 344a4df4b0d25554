#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <QVariantMap>

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace zeltra {

// Rebuilds a server client after the session (token, store, entity) changed.
class ERegenerateHttpClient {
public:
    virtual ~ERegenerateHttpClient() = default;
    virtual std::int64_t order() const = 0;
    virtual QCoro::Task<void> process() = 0;
};

// Runs every ERegenerateHttpClient of the registry by ascending order, one
// after another; the first failure ends the run silently.
QCoro::Task<void> regenerateHttpClients();

// The signed-in user's session.
class IUserContext {
public:
    virtual ~IUserContext() = default;
    virtual QString token() const = 0;
    // Stores the token with the "Bearer" prefix and starts the regeneration
    // without waiting for it.
    virtual void setToken(const QString& token) = 0;
    virtual std::int64_t userId() const = 0;
    virtual void setUserId(std::int64_t id) = 0;
    virtual std::optional<QVariantMap> data() const = 0;
    virtual void setData(QVariantMap data) = 0;
};

class UserContext : public IUserContext {
public:
    QString token() const override { return token_; }
    void setToken(const QString& token) override;
    std::int64_t userId() const override { return userId_; }
    void setUserId(std::int64_t id) override { userId_ = id; }
    std::optional<QVariantMap> data() const override { return data_; }
    void setData(QVariantMap data) override { data_ = std::move(data); }

private:
    QString token_;
    std::int64_t userId_ = 0;
    std::optional<QVariantMap> data_;
};

// The current selection: store, entity and the user's own base object.
class IStoreContext {
public:
    virtual ~IStoreContext() = default;
    virtual std::int64_t storeId() const = 0;
    virtual std::int64_t entityId() const = 0;
    virtual std::int64_t baseObjectId() const = 0;
    virtual void setBaseObjectId(std::int64_t id) = 0;
    virtual QCoro::Task<void> setStoreId(std::int64_t id, bool reload = true) = 0;
    virtual QCoro::Task<void> settEntity(std::int64_t id, bool reload = true) = 0;
    virtual QCoro::Task<void> regenerateClient() = 0;
};

class StoreContext : public IStoreContext {
public:
    std::int64_t storeId() const override { return storeId_; }
    std::int64_t entityId() const override { return entityId_; }
    std::int64_t baseObjectId() const override { return baseObjectId_; }
    void setBaseObjectId(std::int64_t id) override { baseObjectId_ = id; }
    QCoro::Task<void> setStoreId(std::int64_t id, bool reload = true) override;
    QCoro::Task<void> settEntity(std::int64_t id, bool reload = true) override;
    QCoro::Task<void> regenerateClient() override;

private:
    std::int64_t storeId_ = 0;
    std::int64_t entityId_ = 14;
    std::int64_t baseObjectId_ = 0;
};

enum class CookieSameSite { Strict };

struct CookieOptions {
    bool secure = false;
    CookieSameSite sameSite = CookieSameSite::Strict;
};

struct CookieData : CookieOptions {
    QString value;
};

// The cookies sent to the ERP server, in insertion order, and the assembled
// "Cookie" header text.
class CookieManager {
public:
    void setCookie(const QString& name, const QString& value);
    const QString& cookie() const { return cookie_; }
    std::optional<QString> value(const QString& name) const;
    const CookieOptions& defaultOptions() const { return defaults_; }

private:
    CookieOptions defaults_;
    std::vector<std::pair<QString, CookieData>> cookies_;
    QString cookie_;
};

}  // namespace zeltra
