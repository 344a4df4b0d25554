// Pictures the sandbox draws itself: map tiles, product pictures and payment logos,
// written as PNG without any image library; and the ERP server's small web site.
#include "Sandbox.h"

#include <QRegularExpression>
#include <QtEndian>
#include <array>

namespace sandbox {

namespace {

// The CRC-32 that PNG asks for, worked out a byte at a time. The table is built on the first call
// and shared by later ones. Empty data gives 0, because the start value and the final inversion
// cancel out.
quint32 crc32(const QByteArray& data) {
    static const std::array<quint32, 256> table = [] {
        std::array<quint32, 256> t{};
        for (quint32 n = 0; n < 256; ++n) {
            quint32 c = n;
            // Eight shifts, one for each bit of the byte, give the remainder that the loop below
            // then looks up in one step.
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xedb88320U ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    quint32 c = 0xffffffffU;
    for (char ch : data) c = table[(c ^ static_cast<unsigned char>(ch)) & 0xff] ^ (c >> 8);
    return c ^ 0xffffffffU;
}

// PNG stores its integers with the highest byte first: 256 is written as 00 00 01 00.
void appendBigEndian(QByteArray& out, quint32 v) {
    char b[4];
    qToBigEndian(v, b);
    out.append(b, 4);
}

// Writes length, type, data and checksum in the order PNG fixes. The length counts the data alone,
// while the checksum covers type and data. The type must have four characters, since exactly four
// are read.
void chunk(QByteArray& png, const char* type, const QByteArray& data) {
    appendBigEndian(png, quint32(data.size()));
    QByteArray body(type, 4);
    body.append(data);
    png.append(body);
    appendBigEndian(png, crc32(body));
}

struct Rgb {
    unsigned char r, g, b;
};

// A canvas of RGB pixels with the few drawing operations the pictures need.
class Canvas {
public:
    Canvas(int w, int h, Rgb fill) : m_w(w), m_h(h), m_pixels(size_t(w * h), fill) {}

    // Clips to the canvas, so callers may draw past the edges: on a canvas 256 wide, x = 250 with
    // w = 20 fills columns 250 to 255. A width or height of zero or less draws nothing.
    void rect(int x, int y, int w, int h, Rgb c) {
        for (int j = std::max(0, y); j < std::min(m_h, y + h); ++j)
            for (int i = std::max(0, x); i < std::min(m_w, x + w); ++i)
                m_pixels[size_t(j * m_w + i)] = c;
    }

    // Digits, '/', '#' and a few letters in a 3x5 pixel font, scaled.
    void text(int x, int y, const QString& s, int scale, Rgb c) {
        // Each glyph is 15 characters, five rows of three from the top, where '1' marks a painted
        // cell.
        static const std::map<QChar, const char*> glyphs = {
            {QLatin1Char('0'), "111101101101111"}, {QLatin1Char('1'), "010110010010111"},
            {QLatin1Char('2'), "111001111100111"}, {QLatin1Char('3'), "111001111001111"},
            {QLatin1Char('4'), "101101111001001"}, {QLatin1Char('5'), "111100111001111"},
            {QLatin1Char('6'), "111100111101111"}, {QLatin1Char('7'), "111001010010010"},
            {QLatin1Char('8'), "111101111101111"}, {QLatin1Char('9'), "111101111001111"},
            {QLatin1Char('/'), "001001010100100"}, {QLatin1Char('#'), "101111101111101"},
            {QLatin1Char('Z'), "111001010100111"}, {QLatin1Char('P'), "111101111100100"},
            {QLatin1Char('B'), "110101110101110"}, {QLatin1Char('W'), "101101101111101"},
            {QLatin1Char('-'), "000000111000000"}, {QLatin1Char(' '), "000000000000000"},
        };
        for (QChar ch : s) {
            auto g = glyphs.find(ch);
            // A character without a glyph paints nothing but still takes up its width.
            if (g != glyphs.end()) {
                for (int r = 0; r < 5; ++r)
                    for (int col = 0; col < 3; ++col)
                        if (g->second[r * 3 + col] == '1')
                            rect(x + col * scale, y + r * scale, scale, scale, c);
            }
            // Three cells for the glyph and one for the gap: at scale 4 each character takes 16
            // pixels, so "3/5/2" takes 80.
            x += 4 * scale;
        }
    }

    // Encodes the canvas as a complete PNG with one IHDR, one IDAT and one IEND chunk, in that
    // order.
    QByteArray png() const {
        QByteArray raw;
        // One filter byte and three colour bytes per pixel in each row: a tile of 256 by 256 needs
        // 256 * 769 = 196864 bytes.
        raw.reserve(m_h * (1 + m_w * 3));
        for (int j = 0; j < m_h; ++j) {
            raw.append('\0');  // no filter
            for (int i = 0; i < m_w; ++i) {
                const Rgb& p = m_pixels[size_t(j * m_w + i)];
                raw.append(char(p.r)).append(char(p.g)).append(char(p.b));
            }
        }
        // The length is given because these eight bytes are the fixed PNG signature, not text to
        // be measured.
        QByteArray out("\x89PNG\r\n\x1a\n", 8);
        QByteArray header;
        appendBigEndian(header, quint32(m_w));
        appendBigEndian(header, quint32(m_h));
        // 8 bits per channel, colour type 2 (RGB without alpha), then the standard compression and
        // filter methods and no interlacing. The rows written above must match this layout.
        header.append(char(8)).append(char(2)).append(char(0)).append(char(0)).append(char(0));
        chunk(out, "IHDR", header);
        // qCompress writes a 4-byte length and then a zlib stream, which is what PNG holds.
        chunk(out, "IDAT", qCompress(raw, 6).mid(4));
        chunk(out, "IEND", QByteArray());
        return out;
    }

private:
    int m_w;
    int m_h;
    // Row by row from the top left, so pixel (i, j) is at j * m_w + i.
    std::vector<Rgb> m_pixels;
};

// Takes seven bits from each of the three lowest bytes, which keeps every channel between 90 and
// 217, neither very dark nor white. The same hash gives the same colour.
Rgb hashColour(quint64 h) {
    return Rgb{static_cast<unsigned char>(90 + (h & 0x7f)),
               static_cast<unsigned char>(90 + ((h >> 8) & 0x7f)),
               static_cast<unsigned char>(90 + ((h >> 16) & 0x7f))};
}

// Wraps a finished picture as a response that clients may cache for an hour.
HttpResponse png(const QByteArray& data) {
    HttpResponse r = HttpResponse::text(data, 200, "image/png");
    r.headers.append(qMakePair(QByteArray("Cache-Control"), QByteArray("max-age=3600")));
    return r;
}

}  // namespace

// The picture depends on the address alone, so no tile is stored. The digit limits in the pattern
// keep the numbers well within their types.
HttpResponse Sandbox::tile(const HttpRequest& req) {
    static const QRegularExpression pattern(
        QStringLiteral("^/tiles/(\\d{1,2})/(\\d{1,7})/(\\d{1,7})\\.png$"));
    const QRegularExpressionMatch m = pattern.match(req.path);
    if (!m.hasMatch() || (req.method != "GET" && req.method != "HEAD"))
        return HttpResponse::error(404, QStringLiteral("Tiles are at /tiles/{z}/{x}/{y}.png"));
    const int z = m.captured(1).toInt();
    const qint64 x = m.captured(2).toLongLong();
    const qint64 y = m.captured(3).toLongLong();
    // The zoom is tested first, which keeps the shifts small. A zoom level has 2^z tiles each way,
    // so at zoom 1 only 0 and 1 exist and /tiles/1/2/0.png is refused.
    if (z > 19 || x >= (qint64(1) << z) || y >= (qint64(1) << z))
        return HttpResponse::error(404, QStringLiteral("No such tile"));
    // Land and sea in a checker of the zoom level, a grid, and the tile's address.
    const bool sea = ((x + y) % 2) == 0;
    // Tile 3/5/2 has 5 + 2 = 7, which is odd, and so gets the land colour; its four direct
    // neighbours get the sea colour.
    Canvas c(256, 256, sea ? Rgb{170, 211, 223} : Rgb{242, 239, 233});
    for (int i = 0; i < 256; i += 64) {
        c.rect(i, 0, 1, 256, Rgb{200, 200, 200});
        c.rect(0, i, 256, 1, Rgb{200, 200, 200});
    }
    // Only the top and left edges are drawn thicker, since the next tiles supply the lines at the
    // right and bottom.
    c.rect(0, 0, 256, 2, Rgb{120, 120, 120});
    c.rect(0, 0, 2, 256, Rgb{120, 120, 120});
    c.text(12, 12, QStringLiteral("%1/%2/%3").arg(z).arg(x).arg(y), 4, Rgb{60, 60, 60});
    return png(c.png());
}

// Paths are compared with their case: "/ERP" answers a bare OK, while "/erp" gives the HTML page.
// Pictures are drawn on request, and what matches nothing ends in the 404 at the bottom.
HttpResponse Sandbox::erpSite(const HttpRequest& req) {
    const QString& path = req.path;
    if (req.method != "GET" && req.method != "HEAD")
        return HttpResponse::error(405, QStringLiteral("Use GET"));
    if (path == QLatin1String("/ERP")) return HttpResponse::text("OK", 200);
    if (path == QLatin1String("/erp") || path == QLatin1String("/erp/")) {
        qint64 products = 0;
        // A product held by several stores counts once for each of them.
        for (const StoreData& s : m_data->stores) products += qint64(s.products.size());
        const QByteArray page =
            QStringLiteral(
                "<!DOCTYPE html><html lang=\"en\"><head><meta charset=\"utf-8\">"
                "<title>Zeltra ERP</title></head><body style=\"font-family:sans-serif\">"
                "<h1>Zeltra ERP</h1><p>Local sandbox of the ERP server.</p>"
                "<ul><li>%1 stores</li><li>%2 products</li></ul></body></html>")
                .arg(m_data->stores.size())
                .arg(products)
                .toUtf8();
        return HttpResponse::text(page, 200, "text/html; charset=utf-8");
    }

    static const QRegularExpression product(QStringLiteral("^/ERP/images/products/(\\d+)\\.png$"));
    QRegularExpressionMatch m = product.match(path);
    if (m.hasMatch()) {
        const qint64 id = m.captured(1).toLongLong();
        for (const StoreData& s : m_data->stores) {
            // productIndex gives the position in the products list. The first store that knows the
            // id decides the result.
            auto it = s.productIndex.find(id);
            if (it == s.productIndex.end()) continue;
            const ProductItem& p = s.products[it->second];
            // A product with neither flag set has no picture; the break leads to the 404 without
            // asking further stores.
            if (!p.custom && !p.picture) break;
            // Mixes id and item into a fixed hash, so a product keeps its colours from one request
            // to the next.
            const quint64 h = quint64(id) * 0x9e3779b97f4a7c15ULL ^ (quint64(p.item) << 20);
            Canvas c(200, 140, hashColour(h));
            c.rect(20, 20, 160, 100, Rgb{250, 250, 250});
            // Uses the next three bytes of the hash, so the band is coloured independently of the
            // background.
            c.rect(30, 30, 140, 40, hashColour(h >> 24));
            c.text(34, 84, QStringLiteral("#%1").arg(id), 5, Rgb{40, 40, 40});
            return png(c.png());
        }
        return HttpResponse::error(404, QStringLiteral("No picture for product %1").arg(id));
    }

    // Takes any name of letters and dots without checking it against a list of plugins.
    static const QRegularExpression logo(QStringLiteral("^/ERP/Plugins/([A-Za-z.]+)/logo\\.png$"));
    m = logo.match(path);
    if (m.hasMatch()) {
        // The match depends on case: a name with "Wallet" gives a green W, any other a blue B.
        const bool wallet = m.captured(1).contains(QLatin1String("Wallet"));
        Canvas c(120, 120, wallet ? Rgb{46, 125, 50} : Rgb{21, 101, 192});
        c.rect(10, 10, 100, 100, Rgb{255, 255, 255});
        c.text(40, 40, wallet ? QStringLiteral("W") : QStringLiteral("B"), 10,
               wallet ? Rgb{46, 125, 50} : Rgb{21, 101, 192});
        return png(c.png());
    }
    return HttpResponse::error(404, QStringLiteral("No such page: %1").arg(path));
}

}  // namespace sandbox
