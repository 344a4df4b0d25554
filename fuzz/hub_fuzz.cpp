// The reading side of the hub protocol on arbitrary bytes: the stream is cut
// into records at 0x1E (arriving in pieces), the first record is the handshake
// answer, the rest are messages; invocations go to the client methods that
// the program installs. The whole input is also read as a negotiation answer.
#include "FuzzSupport.h"
#include "foundation/Error.h"
#include "hub/HubMethods.h"
#include "hub/HubProtocol.h"
#include "notify/NotificationService.h"

#include <cstdlib>
#include <memory>

using namespace zeltra;

namespace {

class CountingNotifications : public INotificationService {
public:
    void showNotification(const NotificationPayload& payload) override {
        shown += payload.title.value_or(QString()).size() + payload.body.value_or(QString()).size();
    }
    qsizetype shown = 0;
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::silenceQtMessages();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const auto notifications = std::make_shared<CountingNotifications>();
    static const HubHandlerPtr handlers[] = {signalRNotificationHandler(notifications),
                                             notifyHandler(notifications), syncUpdateHandler()};
    const QByteArray input = fuzz::bytes(data, size);

    try {
        const hub::Negotiation n = hub::readNegotiation(input);
        if (!n.redirectUrl && n.connectionId.isEmpty()) std::abort();
    } catch (const AppError&) {
    }

    // In three pieces, so that records also span what the socket delivers.
    hub::RecordBuffer buffer;
    const qsizetype third = input.size() / 3;
    const QByteArray pieces[] = {input.left(third), input.mid(third, third),
                                 input.mid(2 * third)};
    bool handshaken = false;
    qsizetype consumed = 0;
    for (const QByteArray& piece : pieces) {
        buffer.append(piece);
        while (const auto record = buffer.next()) {
            consumed += record->size() + 1;
            if (!handshaken) {
                handshaken = true;
                (void)hub::readHandshake(*record);
                continue;
            }
            const hub::HubMessage m = hub::readMessage(*record);
            if (m.kind == hub::HubMessage::Kind::Invocation) {
                if (m.target.isEmpty()) std::abort();
                for (const auto& handler : handlers) (*handler)(m.arguments);
                (void)hubText(m.arguments);
            }
        }
    }
    // Every byte is either in a record or still waiting for its separator.
    if (consumed + buffer.size() != input.size()) std::abort();
    return 0;
}
