// The ordered JSON reader on arbitrary bytes: it either fails with a reason or
// gives a value whose compact text reads back to the same text.
#include "FuzzSupport.h"
#include "foundation/Json.h"

#include <cstdlib>

using namespace zeltra;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::silenceQtMessages();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray text = fuzz::bytes(data, size);
    QString error;
    const auto value = JsonValue::parse(text, &error);
    if (!value) {
        if (error.isEmpty()) std::abort();  // a refusal always says why
        return 0;
    }
    // What the writer writes, the reader reads back unchanged.
    const QByteArray once = value->serialize();
    const auto again = JsonValue::parse(once);
    if (!again || again->serialize() != once) std::abort();
    (void)value->toVariant();
    return 0;
}
