/*
 * Runs the client side of a hub connection: it negotiates over HTTP, opens a WebSocket, exchanges
 * a JSON handshake and then hands incoming records to the registered handlers. start() drives the
 * first three as a coroutine, and socket callbacks wake it through a gate armed for each step.
 * state_ decides what a callback may do, and attempt_ tells a suspended start that stop() has
 * ended it. An established connection closes by way of Disconnecting and finishClose(), which
 * tells the closed-listeners.
 */
#include "HubConnection.h"

#include "HubGate.h"
#include "HubLog.h"
#include "HubProtocol.h"
#include "foundation/Error.h"
#include "i18n/Messages.h"

#include <QCoro/QCoroNetworkReply>
#include <QCoro/QCoroSignal>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QWebSocket>

#include <algorithm>

namespace zeltra {

Q_LOGGING_CATEGORY(lcHub, "zeltra.hub")

namespace {

using hub::kRecordSeparator;
constexpr int kMaxRedirects = 100;

// Header values come partly from the server (push token); one with a line
// break would add headers of its own: it is refused, never sent.
void applyHeaders(QNetworkRequest& request, const HubHeaders& headers, const QString& token) {
    const QString where = shownAddress(request.url());
    auto checked = [&where](const QByteArray& name, const QByteArray& value) {
        if (auto problem = headerProblem(name, value, where)) throw AppError(*problem);
        return value;
    };
    for (const auto& [name, value] : headers) {
        const QByteArray key = name.toUtf8();
        const QByteArray bytes = checked(key, value.toUtf8());
        // The client's cookies and, beside them, the ones its servers set.
        request.setRawHeader(key, key.compare("Cookie", Qt::CaseInsensitive) == 0
                                      ? cookieHeader(request.url(), bytes)
                                      : bytes);
    }
    // An empty token sends no Authorization header. A token is set after the loop, so it replaces
    // an Authorization value among the headers.
    if (!token.isEmpty())
        request.setRawHeader("Authorization", checked("Authorization", "Bearer " + token.toUtf8()));
}

// url with "/negotiate" appended to its path and negotiateVersion=1 to its query.
QUrl negotiateUrl(QUrl url) {
    QString path = url.path();
    // "/hub" and "/hub/" both become "/hub/negotiate".
    if (!path.endsWith(QLatin1Char('/'))) path += QLatin1Char('/');
    url.setPath(path + QStringLiteral("negotiate"));
    // The query is taken and put back in encoded form, so existing escapes survive: "a=1" becomes
    // "a=1&negotiateVersion=1".
    QString query = url.query(QUrl::FullyEncoded);
    if (!query.isEmpty()) query += QLatin1Char('&');
    url.setQuery(query + QStringLiteral("negotiateVersion=1"), QUrl::TolerantMode);
    return url;
}

// Turns https into wss and http into ws, leaves other schemes as they are, and adds the id to the
// query. The id is percent-encoded: "x+y" goes out as "id=x%2By", since a bare plus could be read
// as a space and an ampersand would end the value.
QUrl webSocketUrl(QUrl url, const QString& id) {
    if (url.scheme() == QLatin1String("https"))
        url.setScheme(QStringLiteral("wss"));
    else if (url.scheme() == QLatin1String("http"))
        url.setScheme(QStringLiteral("ws"));
    QString query = url.query(QUrl::FullyEncoded);
    if (!query.isEmpty()) query += QLatin1Char('&');
    query += QStringLiteral("id=") + QString::fromLatin1(QUrl::toPercentEncoding(id));
    url.setQuery(query, QUrl::TolerantMode);
    return url;
}

}  // namespace

std::shared_ptr<HubConnection> HubConnection::create(QUrl url, HubConnectionOptions options) {
    // Deleted from the event loop: the last owner may let go inside one of the
    // connection's own signals.
    return std::shared_ptr<HubConnection>(new HubConnection(std::move(url), std::move(options)),
                                          [](HubConnection* c) {
                                              // Done here and not left to the destructor: until
                                              // the event loop deletes the object, no socket or
                                              // timer event should still act on it.
                                              // releaseSocket() also stops the other two timers.
                                              c->releaseSocket();
                                              c->closeTimer_->stop();
                                              c->deleteLater();
                                          });
}

HubConnection::HubConnection(QUrl url, HubConnectionOptions options)
    : url_(std::move(url)),
      options_(std::move(options)),
      serverTimer_(new QTimer(this)),
      pingTimer_(new QTimer(this)),
      closeTimer_(new QTimer(this)) {
    // Restarted by any data that arrives while connected, so it fires only after a full
    // serverTimeout of silence.
    serverTimer_->setSingleShot(true);
    serverTimer_->setInterval(options_.serverTimeout);
    connect(serverTimer_, &QTimer::timeout, this, [this] {
        beginClose(
            QStringLiteral("Server timeout elapsed without receiving a message from the server."));
    });
    pingTimer_->setSingleShot(true);
    pingTimer_->setInterval(options_.keepAliveInterval);
    // Each record sent while connected restarts this timer, so a ping goes out only after an idle
    // interval; sending the ping arms the next one.
    connect(pingTimer_, &QTimer::timeout, this, [this] {
        if (state_ == State::Connected) sendRecord(QJsonObject{{QStringLiteral("type"), hub::Ping}});
    });
    closeTimer_->setSingleShot(true);
    closeTimer_->setInterval(options_.requestTimeout);
    // Limits the wait for the socket's own close: without an answer in time, finishClose() aborts
    // the socket.
    connect(closeTimer_, &QTimer::timeout, this, [this] { finishClose(); });
}

HubConnection::~HubConnection() {
    // The signals are cut before abort(), which could otherwise call slots of an object that is
    // being destroyed.
    if (socket_) {
        QObject::disconnect(socket_, nullptr, this, nullptr);
        socket_->abort();
    }
}

void HubConnection::on(const QString& methodName, HubHandlerPtr handler) {
    if (methodName.isEmpty() || !handler) return;
    // Method names match without regard to case: "Update" and "update" share one handler list.
    const QString key = methodName.toLower();
    auto it = std::find_if(handlers_.begin(), handlers_.end(),
                           [&](const auto& entry) { return entry.first == key; });
    if (it == handlers_.end()) it = handlers_.insert(handlers_.end(), {key, {}});
    // The same handler object is kept once per method, so registering it twice does not run it
    // twice.
    if (std::find(it->second.begin(), it->second.end(), handler) == it->second.end())
        it->second.push_back(std::move(handler));
}

void HubConnection::onClosed(ClosedListener listener) {
    if (listener) closedListeners_.push_back(std::move(listener));
}

void HubConnection::setState(State state) {
    if (state_ == state) return;
    state_ = state;
    if (state == State::Disconnected) {
        // The list is taken out before any gate opens, so code woken by a gate can wait again
        // without changing the list being walked. state_ is already Disconnected by then.
        const auto gates = std::exchange(disconnectGates_, {});
        for (const auto& gate : gates)
            if (gate) gate->open(QString());
    }
    Q_EMIT stateChanged(state);
}

QCoro::Task<void> HubConnection::waitDisconnected() {
    // Held in the coroutine frame, this keeps the connection alive across the wait even when the
    // caller drops its pointer. It needs an object owned by a shared_ptr, as create() makes it.
    auto self = shared_from_this();
    // setState() opens gates only on a change to Disconnected, so a gate added now would wait for
    // the end of a later connection.
    if (state_ == State::Disconnected) co_return;
    auto* gate = new HubGate(this);
    disconnectGates_.emplace_back(gate);
    co_await qCoro(gate, &HubGate::opened);
    gate->deleteLater();
}

// Gives the current step its result; an empty text means success. The gate is forgotten before it
// opens, so the first result counts: a socket error followed by a disconnect reports the error,
// and the second call finds no gate.
void HubConnection::finishStep(const QString& error) {
    if (HubGate* gate = stepGate_.data()) {
        stepGate_ = nullptr;
        gate->open(error);
    }
}

// To be called after each wait of a start. If the start runs as attempt 1 and stop() raises
// attempt_ to 2, the start finds 1 != 2 and throws instead of going on.
void HubConnection::throwIfCancelled(std::uint64_t attempt) const {
    if (attempt != attempt_)
        throw AppError(QStringLiteral("The connection was stopped during negotiation."));
}

QCoro::Task<void> HubConnection::start() {
    auto self = shared_from_this();
    if (state_ == State::Disconnecting) co_await waitDisconnected();
    // Tested again after the wait: of two starts that waited for the same close, the first to
    // resume moves to Connecting and the other throws here.
    if (state_ != State::Disconnected)
        throw AppError(
            QStringLiteral("Cannot start a hub connection that is not in the Disconnected state."));
    co_await startImpl();
}

QCoro::Task<void> HubConnection::startImpl() {
    auto self = shared_from_this();
    const std::uint64_t attempt = ++attempt_;
    setState(State::Connecting);
    try {
        const Negotiated negotiated = co_await negotiate(attempt);
        connectionId_ = negotiated.id;
        // (No co_await inside a conditional expression: g++ 12 mishandles its temporaries.)
        HubHeaders headers;
        // The headers are asked for again for the socket, and only when the final negotiation
        // address has the same origin as the configured one.
        if (options_.headers && sameOrigin(negotiated.url, url_))
            headers = co_await options_.headers();
        throwIfCancelled(attempt);

        // Armed before the socket opens, so a result that comes early is kept in the gate.
        HubGate* opened = armStep();
        openSocket(webSocketUrl(negotiated.url, negotiated.id), headers, negotiated.token);
        QString error = co_await awaitStep(opened, attempt, options_.serverTimeout,
                                           QStringLiteral("Opening the WebSocket timed out."));
        if (!error.isEmpty())
            throw AppError(withReason(QStringLiteral("Unable to connect to the hub"), error));

        // Both the gate and handshaking_ must be set before the request goes out: while
        // Connecting, onData() reads records only when handshaking_ is set. handleHandshake() then
        // moves the state to Connected, which is why nothing here does.
        HubGate* answered = armStep();
        handshaking_ = true;
        sendRecord(QJsonObject{{QStringLiteral("protocol"), QStringLiteral("json")},
                               {QStringLiteral("version"), 1}});
        error = co_await awaitStep(answered, attempt, options_.serverTimeout,
                                   QStringLiteral("Timed out waiting for the handshake response."));
        if (!error.isEmpty()) throw AppError(error);
    } catch (...) {
        // A cancelled attempt has already been cleaned up by stop().
        if (attempt == attempt_ && state_ == State::Connecting) {
            releaseSocket();
            setState(State::Disconnected);
        }
        // The caller learns of a failed start from this exception; the closed-listeners are not
        // called for it.
        throw;
    }
}

QCoro::Task<HubConnection::Negotiated> HubConnection::negotiate(std::uint64_t attempt) {
    auto self = shared_from_this();
    QUrl url = url_;
    std::optional<QString> redirectToken;
    // The first round is the original request, so 100 redirects make 101 requests at most. A
    // redirect in the last answer falls out of the loop to the limit error.
    for (int redirects = 0; redirects <= kMaxRedirects; ++redirects) {
        HubHeaders headers;
        // Another origin gets the token its redirect gave and nothing of ours.
        const bool ours = sameOrigin(url, url_);
        if (options_.headers && ours) headers = co_await options_.headers();
        throwIfCancelled(attempt);
        QString token;
        if (redirectToken)
            token = *redirectToken;
        else if (options_.accessToken)
            token = co_await options_.accessToken();
        throwIfCancelled(attempt);

        QNetworkRequest request(negotiateUrl(url));
        if (auto problem = plainHttpProblem(url, options_.policy)) throw AppError(*problem);
        applyPolicy(request, options_.policy);
        applyHeaders(request, headers, token);
        request.setHeader(QNetworkRequest::ContentTypeHeader,
                          QByteArrayLiteral("text/plain;charset=UTF-8"));
        request.setTransferTimeout(static_cast<int>(options_.requestTimeout.count()));
        QNetworkReply* reply = sharedNetworkManager().post(request, QByteArray());
        // Remembered so that cancelStart() can abort the request and wake this coroutine.
        reply_ = reply;
        const qint64 limit = options_.policy.maxAnswerBytes;
        // The reason for an abort of our own is kept here, because the reply itself would report
        // only a cancelled operation, which is read as a time-out further down.
        auto refused = std::make_shared<std::optional<QString>>();
        const QString where = QStringLiteral("POST ") + shownAddress(request.url());
        // This handles HTTP redirects and allows them within one origin. A hub redirect comes in
        // the body of the answer and is followed by the loop.
        connect(reply, &QNetworkReply::redirected, reply,
                [reply, refused, where, from = request.url()](const QUrl& to) {
                    if (sameOrigin(from, to)) {
                        emit reply->redirectAllowed();
                        return;
                    }
                    *refused = redirectRefusedText(where, to);
                    reply->abort();
                });
        // total is the announced size, or -1 when unknown. With a limit of 1000, an announced 5000
        // aborts at the first bytes, and an unannounced answer aborts once more than 1000 have
        // come; exactly 1000 passes.
        connect(reply, &QNetworkReply::downloadProgress, reply,
                [reply, refused, where, limit](qint64 received, qint64 total) {
                    if (refused->has_value() || std::max(received, total) <= limit) return;
                    *refused = answerTooLargeText(where, limit);
                    reply->abort();
                });
        auto sslErrors = std::make_shared<QList<QSslError>>();
        connect(reply, &QNetworkReply::sslErrors, reply,
                [sslErrors](const QList<QSslError>& errors) { *sslErrors = errors; });
        co_await reply;
        reply->deleteLater();
        // After a stop and a new start, reply_ may already hold the request of the newer attempt,
        // which must stay.
        if (reply_ == reply) reply_ = nullptr;
        // Comes before the error checks, since stop() aborts the reply and that would otherwise be
        // reported as a time-out.
        throwIfCancelled(attempt);
        if (*refused) throw AppError(**refused);
        if (reply->error() == QNetworkReply::SslHandshakeFailedError || !sslErrors->isEmpty())
            throw AppError(certificateRefusedText(url.host(), *sslErrors));

        // Status 0 means that no HTTP answer came, which the network error below explains. A real
        // status is looked at first, because Qt also turns codes such as 404 into network errors.
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (status != 0 && (status < 200 || status > 299))
            throw AppError(
                QStringLiteral("Failed to complete negotiation with the server: status %1")
                    .arg(status));
        // The transfer time-out can show up as a cancelled operation; aborts by stop() or for a
        // refused answer have been dealt with above.
        if (reply->error() == QNetworkReply::OperationCanceledError ||
            reply->error() == QNetworkReply::TimeoutError)
            throw AppError(QStringLiteral("The negotiation timed out after %1 ms.")
                               .arg(options_.requestTimeout.count()));
        if (reply->error() != QNetworkReply::NoError)
            throw AppError(withReason(
                QStringLiteral("Failed to complete negotiation with the server"), reply->errorString()));

        hub::Negotiation answer = hub::readNegotiation(reply->readAll());
        if (answer.redirectUrl) {
            // Compared with the address just asked, not the configured one, so the rule holds at
            // each hop: once on https, a redirect cannot lead to another scheme.
            if (url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0 &&
                answer.redirectUrl->scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0)
                throw AppError(Messages::text("netHubRedirectDowngrade")
                                   .arg(shownAddress(url), shownAddress(*answer.redirectUrl)));
            url = std::move(*answer.redirectUrl);
            redirectToken = std::move(answer.redirectToken);
            continue;
        }
        // The address and token of the hop that gave the id go on to the WebSocket.
        co_return Negotiated{url, token, answer.connectionId};
    }
    throw AppError(QStringLiteral("Negotiate redirection limit exceeded."));
}

// Only one step is awaited at a time. awaitStep() disposes of the gate.
HubGate* HubConnection::armStep() {
    auto* gate = new HubGate(this);
    stepGate_ = gate;
    return gate;
}

QCoro::Task<QString> HubConnection::awaitStep(HubGate* gate, std::uint64_t attempt,
                                              std::chrono::milliseconds timeout,
                                              const QString& timeoutText) {
    auto self = shared_from_this();
    // The gate may have opened before this coroutine got here; its signal is then past, and
    // waiting for it would end in a time-out.
    std::optional<QString> result = gate->result();
    if (!result) result = co_await qCoro(gate, &HubGate::opened, timeout);
    // A stop and a new start during the wait may have armed another gate, which must not be
    // cleared.
    if (stepGate_ == gate) stepGate_ = nullptr;
    gate->deleteLater();
    throwIfCancelled(attempt);
    // No result means the time ran out. An empty result is a success and is passed on as such.
    co_return result ? *result : timeoutText;
}

void HubConnection::openSocket(const QUrl& url, const HubHeaders& headers, const QString& token) {
    releaseSocket();
    auto* socket = new QWebSocket(QString(), QWebSocketProtocol::VersionLatest, this);
    socket_ = socket;
    // Each slot carries the socket it was made for, so an event of a replaced socket is told apart
    // from one of the current socket.
    connect(socket, &QWebSocket::connected, this, [this, socket] { onSocketConnected(socket); });
    connect(socket, &QWebSocket::disconnected, this,
            [this, socket] { onSocketDisconnected(socket); });
    // Only a start needs the error text; once connected, the disconnected signal reports the loss.
    connect(socket, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), this,
            [this, socket](QAbstractSocket::SocketError) {
                if (socket == socket_ && state_ == State::Connecting)
                    finishStep(socket->errorString());
            });
    // Text goes back to UTF-8 so that both kinds of message share one buffer and one parser.
    connect(socket, &QWebSocket::textMessageReceived, this,
            [this, socket](const QString& text) { onData(socket, text.toUtf8()); });
    connect(socket, &QWebSocket::binaryMessageReceived, this,
            [this, socket](const QByteArray& bytes) { onData(socket, bytes); });
    // Qt puts a message together whole before handing it on: the limit
    // applies before that, to every frame and message.
    socket->setMaxAllowedIncomingMessageSize(quint64(options_.policy.maxAnswerBytes));
    socket->setMaxAllowedIncomingFrameSize(quint64(options_.policy.maxAnswerBytes));
    QNetworkRequest request(url);
    // A throw from here on reaches the catch in startImpl(), which releases the socket already
    // stored in socket_.
    if (auto problem = plainHttpProblem(url, options_.policy)) throw AppError(*problem);
    request.setHeader(QNetworkRequest::UserAgentHeader, userAgent());
    applyHeaders(request, headers, token);
    if (url.scheme().compare(QLatin1String("wss"), Qt::CaseInsensitive) == 0)
        socket->setSslConfiguration(sslConfiguration(options_.policy));
    socket->open(request);
}

// Drops the socket and everything tied to it, and leaves state_ to the caller. Clearing the buffer
// keeps half a record of the old socket from being joined to data of the next.
void HubConnection::releaseSocket() {
    buffer_.clear();
    handshaking_ = false;
    serverTimer_->stop();
    pingTimer_->stop();
    if (!socket_) return;
    QWebSocket* socket = socket_;
    // Forgotten and disconnected before abort(), which may signal the disconnect at once. Deletion
    // waits for the event loop, as this can run inside one of the socket's own signals.
    socket_ = nullptr;
    QObject::disconnect(socket, nullptr, this, nullptr);
    socket->abort();
    socket->deleteLater();
}

void HubConnection::onSocketConnected(QWebSocket* socket) {
    if (socket == socket_ && state_ == State::Connecting) finishStep(QString());
}

void HubConnection::onSocketDisconnected(QWebSocket* socket) {
    if (socket != socket_) return;
    // Kept alive to the end of the slot; nothing to do once every owner has let go.
    auto self = weak_from_this().lock();
    if (!self) return;
    switch (state_) {
        case State::Connecting:
            finishStep(QStringLiteral("The WebSocket closed before the handshake completed."));
            break;
        case State::Connected:
            // Stored before finishClose(), which passes it to the closed-listeners. The step
            // through Disconnecting is needed because finishClose() does nothing in any other
            // state.
            closeError_ =
                QStringLiteral("WebSocket closed with status code: %1 (%2).")
                    .arg(static_cast<int>(socket->closeCode()))
                    .arg(socket->closeReason().isEmpty() ? QStringLiteral("no reason given")
                                                         : socket->closeReason());
            setState(State::Disconnecting);
            finishClose();
            break;
        case State::Disconnecting:
            finishClose();
            break;
        case State::Disconnected:
            break;
    }
}

void HubConnection::onData(QWebSocket* socket, const QByteArray& data) {
    if (socket != socket_) return;
    // Kept alive to the end of the slot; nothing to do once every owner has let go.
    auto self = weak_from_this().lock();
    if (!self) return;
    if (state_ == State::Connected) serverTimer_->start();
    buffer_.append(data);
    // One piece of data can hold several records, such as the handshake answer and a first
    // invocation. The condition is tested before each, because a handler may stop the connection;
    // the remaining records are then not handled.
    while (socket == socket_ && (handshaking_ || state_ == State::Connected)) {
        const std::optional<QByteArray> record = buffer_.next();
        if (!record) break;
        if (handshaking_)
            handleHandshake(*record);
        else
            handleMessage(*record);
    }
    // Measures only what is left once the complete records are taken out. With a limit of 1000,
    // two pieces of 600 bytes without a separator leave 1200 and end the connection.
    if (socket == socket_ && buffer_.size() > options_.policy.maxAnswerBytes) {
        qCWarning(lcHub) << "the server sent" << buffer_.size()
                         << "bytes without a record separator";
        buffer_.clear();
        if (state_ == State::Connecting)
            finishStep(QStringLiteral("The handshake answer is too large."));
        else
            beginClose(QStringLiteral("The server sent a message that is too large."));
    }
}

void HubConnection::handleHandshake(const QByteArray& record) {
    // Cleared first, so after a refusal, with the state still Connecting, onData() reads no
    // further records.
    handshaking_ = false;
    if (const std::optional<QString> refused = hub::readHandshake(record)) {
        finishStep(*refused);
        return;
    }
    // Set before the step ends, so the start wakes with the connection already Connected.
    setState(State::Connected);
    serverTimer_->start();
    pingTimer_->start();
    finishStep(QString());
}

void HubConnection::handleMessage(const QByteArray& record) {
    hub::HubMessage message = hub::readMessage(record);
    switch (message.kind) {
        case hub::HubMessage::Kind::Invocation:
            handleInvocation(message);
            break;
        case hub::HubMessage::Kind::Ping:
            break;  // any data already restarted the server time-out
        case hub::HubMessage::Kind::Close:
            // A close asked for by the server takes the same path as stop(), with the server's
            // error for the listeners.
            beginClose(std::move(message.error));
            break;
        case hub::HubMessage::Kind::Ignored:
            qCWarning(lcHub).noquote() << message.ignoredBecause;
            break;
    }
}

void HubConnection::handleInvocation(const hub::HubMessage& message) {
    const QString& target = message.target;
    const HubArguments& arguments = message.arguments;
    const QString key = target.toLower();
    // A copy of the list, so a handler may call on() while it runs without disturbing the loop.
    std::vector<HubHandlerPtr> handlers;
    for (const auto& [name, list] : handlers_)
        if (name == key) handlers = list;
    if (handlers.empty()) qCDebug(lcHub) << "no handler for the hub method" << target;

    // A failing handler does not keep the others from running; when several fail, the text of the
    // last one is sent.
    std::optional<QString> failure;
    for (const auto& handler : handlers) {
        try {
            (*handler)(arguments);
        } catch (const std::exception& e) {
            failure = errorText(e);
            qCWarning(lcHub) << "the handler of" << target << "failed:" << e.what();
        } catch (...) {
            failure = QStringLiteral("unknown error");
            qCWarning(lcHub) << "the handler of" << target << "failed";
        }
    }

    // The server waits for an answer only when it gave an invocation id.
    const QString& invocationId = message.invocationId;
    if (invocationId.isEmpty() || state_ != State::Connected) return;
    QJsonObject completion{{QStringLiteral("type"), hub::Completion},
                           {QStringLiteral("invocationId"), invocationId}};
    // The answer is an error when no handler exists or one failed, and otherwise a null result.
    if (handlers.empty())
        completion.insert(QStringLiteral("error"),
                          QStringLiteral("Client has no handler for %1.").arg(target));
    else if (failure)
        completion.insert(QStringLiteral("error"), *failure);
    else
        completion.insert(QStringLiteral("result"), QJsonValue::Null);
    sendRecord(completion);
}

void HubConnection::sendRecord(const QJsonObject& message) {
    // Without a socket the record is dropped without an error.
    if (!socket_) return;
    QByteArray bytes = QJsonDocument(message).toJson(QJsonDocument::Compact);
    bytes.append(kRecordSeparator);
    socket_->sendTextMessage(QString::fromUtf8(bytes));
    if (state_ == State::Connected) pingTimer_->start();
}

QCoro::Task<void> HubConnection::stop() {
    auto self = shared_from_this();
    // A start in progress is cancelled on the spot, so there is nothing to wait for. The other
    // cases wait for the close to end, and a second stop() joins the close already under way.
    switch (state_) {
        case State::Disconnected:
            co_return;
        case State::Connecting:
            cancelStart();
            co_return;
        case State::Connected:
            beginClose(std::nullopt);
            break;
        case State::Disconnecting:
            break;
    }
    co_await waitDisconnected();
}

void HubConnection::cancelStart() {
    // Raised first, so whatever runs during the steps below already counts as a later attempt. The
    // state is Disconnected before the start is woken.
    ++attempt_;
    QPointer<QNetworkReply> reply = reply_;
    reply_ = nullptr;
    releaseSocket();
    setState(State::Disconnected);
    // Wakes the start, which then sees that its attempt is over.
    if (reply) reply->abort();
    // The abort wakes a start that waits for negotiation, this one a start that waits for a step.
    // One waiting for headers or a token notices at its next throwIfCancelled().
    finishStep(QStringLiteral("stopped"));
}

void HubConnection::beginClose(std::optional<QString> error) {
    // Only the first reason to close counts; later calls find another state and leave closeError_
    // alone.
    if (state_ != State::Connected) return;
    closeError_ = std::move(error);
    setState(State::Disconnecting);
    serverTimer_->stop();
    pingTimer_->stop();
    // Without a socket no disconnected signal will come, so the close is finished here.
    if (!socket_) {
        finishClose();
        return;
    }
    // Started before close(), so that a close which completes at once finds the timer running and
    // stops it.
    closeTimer_->start();
    socket_->close(QWebSocketProtocol::CloseCodeNormal);
}

void HubConnection::finishClose() {
    // Both the disconnected signal and the close timer lead here; whichever comes second finds the
    // state changed and does nothing.
    if (state_ != State::Disconnecting) return;
    closeTimer_->stop();
    releaseSocket();
    // Taken out, so the reason cannot turn up again at the close of a later connection.
    const std::optional<QString> error = std::exchange(closeError_, std::nullopt);
    setState(State::Disconnected);
    // Copied because a listener may add another one. The state is already Disconnected, so a
    // listener may also call start() again.
    const auto listeners = closedListeners_;
    for (const auto& listener : listeners) {
        try {
            listener(error);
        } catch (const std::exception& e) {
            qCWarning(lcHub) << "a closed-listener failed:" << e.what();
        }
    }
}

}  // namespace zeltra
