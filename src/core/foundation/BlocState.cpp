/*
 * Prints a state for debugging as its name with any payload in parentheses, such as BlocLoading().
 */
#include "BlocState.h"

#include <QDebug>

namespace zeltra {

QDebug operator<<(QDebug d, const BlocState& s) {
    QDebugStateSaver saver(d);
    // Indexed by Kind, so the order must match the enum.
    static const char* names[] = {"None", "BlocLoading", "BlocSuccess", "BlocPartialSuccess",
                                  "BlocFailure"};
    d.nospace() << names[s.kind()] << '(';
    if (s.isSuccess()) d << s.data();
    if (s.isPartialSuccess() || s.isFailure()) d << s.message();
    return d << ')';
}

}  // namespace zeltra
