/*
 * Pairs a kind with a single QVariant payload whose meaning depends on that kind. The free
 * functions at the end build states through make(), and the accessors hand the payload out only
 * for the kinds it belongs to. Asking a state for the wrong one, such as data() on a failure,
 * gives an invalid QVariant and not an error.
 */
#pragma once

#include <QMetaType>
#include <QString>
#include <QVariant>

namespace zeltra {

// The state an operation pushes on a screen's state stream.
class BlocState {
    Q_GADGET
    Q_PROPERTY(Kind kind READ kind CONSTANT)
    Q_PROPERTY(bool loading READ isLoading CONSTANT)
    Q_PROPERTY(bool success READ isSuccess CONSTANT)
    Q_PROPERTY(bool partialSuccess READ isPartialSuccess CONSTANT)
    Q_PROPERTY(bool failure READ isFailure CONSTANT)
    Q_PROPERTY(QVariant data READ data CONSTANT)
    Q_PROPERTY(QVariant message READ message CONSTANT)
public:
    // The values index the name table of the QDebug operator, so a new kind needs its name at the
    // same position there.
    enum Kind { None, Loading, Success, PartialSuccess, Failure };
    Q_ENUM(Kind)

    BlocState() = default;

    Kind kind() const { return kind_; }
    bool isNone() const { return kind_ == None; }
    bool isLoading() const { return kind_ == Loading; }
    bool isSuccess() const { return kind_ == Success; }
    bool isPartialSuccess() const { return kind_ == PartialSuccess; }
    bool isFailure() const { return kind_ == Failure; }
    // Success payload (may be absent).
    QVariant data() const { return kind_ == Success ? payload_ : QVariant(); }
    // Partial-success payload (a progress map for the download) or failure text.
    QVariant message() const {
        return kind_ == PartialSuccess || kind_ == Failure ? payload_ : QVariant();
    }
    QString failureText() const { return kind_ == Failure ? payload_.toString() : QString(); }

    // The payload counts too: two partial successes with different progress maps are unequal.
    friend bool operator==(const BlocState& a, const BlocState& b) {
        return a.kind_ == b.kind_ && a.payload_ == b.payload_;
    }
    friend bool operator!=(const BlocState& a, const BlocState& b) { return !(a == b); }

    // Does not check that the payload suits the kind; one given to None or Loading could not be
    // read back but would still affect equality.
    static BlocState make(Kind k, QVariant p) {
        BlocState s;
        s.kind_ = k;
        s.payload_ = std::move(p);
        return s;
    }

private:
    Kind kind_ = None;
    QVariant payload_;
};

inline BlocState BlocLoading() {
    return BlocState::make(BlocState::Loading, {});
}
inline BlocState BlocSuccess(QVariant data = {}) {
    return BlocState::make(BlocState::Success, std::move(data));
}
inline BlocState BlocPartialSuccess(QVariant message) {
    return BlocState::make(BlocState::PartialSuccess, std::move(message));
}
inline BlocState BlocFailure(QString message) {
    return BlocState::make(BlocState::Failure, message);
}

QDebug operator<<(QDebug d, const BlocState& s);

}  // namespace zeltra

Q_DECLARE_METATYPE(zeltra::BlocState)
