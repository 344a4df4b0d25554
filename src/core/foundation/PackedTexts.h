#pragma once

// Many short texts kept one after another in one buffer (UTF-8), each found
// by its place: 100,000 barcodes cost their bytes and four more each instead
// of an allocation each.

#include <QByteArray>
#include <QByteArrayView>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zeltra {

class PackedTexts {
public:
    void reserve(std::size_t count, std::size_t bytes) {
        ends_.reserve(count);
        bytes_.reserve(qsizetype(bytes));
    }
    void append(QByteArrayView utf8) {
        bytes_.append(utf8);
        ends_.push_back(static_cast<std::uint32_t>(bytes_.size()));
    }
    std::size_t size() const { return ends_.size(); }
    std::size_t byteCount() const { return std::size_t(bytes_.size()); }
    QByteArrayView at(std::size_t i) const {
        const std::uint32_t begin = i == 0 ? 0 : ends_[i - 1];
        return QByteArrayView(bytes_.constData() + begin, qsizetype(ends_[i] - begin));
    }
    void squeeze() {
        bytes_.squeeze();
        ends_.shrink_to_fit();
    }

private:
    QByteArray bytes_;
    std::vector<std::uint32_t> ends_;
};

}  // namespace zeltra
