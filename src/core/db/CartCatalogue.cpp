/*
 * Reads a till's catalogue from SQLite on demand, with Product's rowid as the common key. create
 * must have run on the database first, because the text search needs the ProductText table.
 * readKeys and rows restrict products to the store, while the look-ups by product, barcode,
 * category and text search the whole Product table, so their rowids have to be matched against the
 * store's lines. The instance methods share one connection and keep their statements prepared
 * between calls.
 */
#include "db/CartCatalogue.h"

#include "db/MyAppDatabase.h"
#include "db/Sqlite.h"

namespace zeltra {

namespace {

// A stored barcode as the index compares it: blanks around it dropped, ASCII
// letters in upper case. The query must spell it exactly as the index does.
const QString kBarcodeKey =
    QStringLiteral("upper(trim(Barcode, ' ' || char(9, 10, 11, 12, 13)))");

// The name a line shows: in a session of another language, the product's
// translation when it has one (the last written).
QString nameColumn(bool localized) {
    if (!localized) return QStringLiteral("p.Name");
    // The query around this must name Product p and bind ?9 to the language, but only in the
    // localized form, as the parameter does not exist otherwise. The high number leaves ?1 to ?4
    // to the queries themselves.
    return QStringLiteral(
        "COALESCE((SELECT l.LocaleValue FROM LocalizedProperty l WHERE l.LocaleKeyGroup = "
        "'Product' AND l.LanguageId = ?9 AND l.EntityId = p.Id ORDER BY l.rowid DESC LIMIT 1), "
        "p.Name)");
}

// The number of characters of a text as the trigram index counts them.
qsizetype codePoints(const QString& text) {
    // A character outside the basic plane takes two UTF-16 units, and only its high surrogate is
    // counted: two letters and an emoji have size() 4 but count as 3.
    qsizetype n = 0;
    for (qsizetype i = 0; i < text.size(); ++i)
        if (!text[i].isLowSurrogate()) ++n;
    return n;
}

}  // namespace

CartCatalogue::CartCatalogue(std::shared_ptr<MyAppDatabase> db, std::int64_t storeId,
                             std::int64_t language)
    : db_(std::move(db)), store_(storeId), language_(language) {}

// Defined here, where Statement is a complete type; the header only declares it, and unique_ptr
// cannot delete an incomplete type. The statements are declared after db_, so they are destroyed
// while the database is still held.
CartCatalogue::~CartCatalogue() = default;

void CartCatalogue::create(Connection& c) {
    // The look-ups of the till: a line's first mapping, a product by id, a
    // category's products, a translated name, a barcode.
    c.exec(QStringLiteral(
        "CREATE INDEX IF NOT EXISTS `StoreProductMapping_Product` ON `StoreProductMapping` "
        "(`ProductId`, `StoreId`);"
        "CREATE INDEX IF NOT EXISTS `Product_Id` ON `Product` (`Id`);"
        "CREATE INDEX IF NOT EXISTS `ProductCategory_Category` ON `ProductCategory` "
        "(`CategoryId`);"
        "CREATE INDEX IF NOT EXISTS `LocalizedProperty_Entity` ON `LocalizedProperty` "
        "(`LocaleKeyGroup`, `LanguageId`, `EntityId`)"));
    c.exec(QStringLiteral("CREATE INDEX IF NOT EXISTS `Product_BarcodeKey` ON `Product` (%1) "
                          "WHERE Barcode <> ''")
               .arg(kBarcodeKey));
    const bool indexed =
        c.queryInt(QStringLiteral(
            "SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name = 'ProductText'")) > 0;
    if (indexed) return;
    // The table test above stands for the triggers and the first fill as well, so all of them are
    // committed together. A table committed without its fill would be taken as finished at the
    // next opening.
    Transaction tx(c);
    // ProductText keeps only the index and takes the texts from Product by rowid, so the triggers
    // have to keep the two in step. The 'delete' command must be given the old texts exactly as
    // indexed, because FTS5 works out from them which entries to remove; that is why an update
    // removes the old texts before adding the new ones.
    c.exec(QStringLiteral(
        "CREATE VIRTUAL TABLE `ProductText` USING fts5(Name, ShortDescription, "
        "content = 'Product', content_rowid = 'rowid', tokenize = 'trigram case_sensitive 1');"
        "CREATE TRIGGER IF NOT EXISTS `Product_TextAdded` AFTER INSERT ON `Product` BEGIN "
        "INSERT INTO ProductText (rowid, Name, ShortDescription) "
        "VALUES (new.rowid, new.Name, new.ShortDescription); END;"
        "CREATE TRIGGER IF NOT EXISTS `Product_TextRemoved` AFTER DELETE ON `Product` BEGIN "
        "INSERT INTO ProductText (ProductText, rowid, Name, ShortDescription) "
        "VALUES ('delete', old.rowid, old.Name, old.ShortDescription); END;"
        "CREATE TRIGGER IF NOT EXISTS `Product_TextChanged` AFTER UPDATE OF Name, "
        "ShortDescription ON `Product` BEGIN "
        "INSERT INTO ProductText (ProductText, rowid, Name, ShortDescription) "
        "VALUES ('delete', old.rowid, old.Name, old.ShortDescription); "
        "INSERT INTO ProductText (rowid, Name, ShortDescription) "
        "VALUES (new.rowid, new.Name, new.ShortDescription); END;"));
    // A file made before the index: its products are indexed once, now.
    if (c.queryInt(QStringLiteral("SELECT EXISTS (SELECT 1 FROM Product)")))
        c.exec(QStringLiteral("INSERT INTO ProductText (ProductText) VALUES ('rebuild')"));
    tx.commit();
}

CartCatalogue::Keys CartCatalogue::readKeys(MyAppDatabase& db, std::int64_t storeId) {
    Keys out;
    // SQLite takes a bare column beside MIN() from the row that holds the minimum, so CurrencyId
    // is that of the product's first mapping, the same one rows picks. With mappings at rowids 12
    // and 5, the currency comes from 5. Two Product rows sharing an Id give two lines.
    Statement s(db.connection().handle(),
                QStringLiteral(
                    "SELECT p.rowid, p.Id, m.CurrencyId, p.Barcode "
                    "FROM Product p JOIN (SELECT ProductId, CurrencyId, MIN(rowid) "
                    "FROM StoreProductMapping WHERE StoreId = ?1 AND ProductId > 0 "
                    "GROUP BY ProductId) m ON m.ProductId = p.Id WHERE p.Id > 0 "
                    "ORDER BY p.rowid"));
    s.bind(1, storeId);
    // With positive rowids the largest one is an upper bound on the number of lines, so the vector
    // does not grow while filling. Gaps and products of other stores make it too large, which
    // shrink_to_fit corrects; an empty table gives 0.
    out.lines.reserve(std::size_t(
        db.connection().queryInt(QStringLiteral("SELECT IFNULL(MAX(rowid), 0) FROM Product"))));
    while (s.step()) {
        auto& k = out.lines.emplace_back();
        s.read(0, k.rowid);
        s.read(1, k.id);
        s.read(2, k.currencyId);
        const QByteArrayView code = s.readBytes(3);
        // SQLite's built-in upper() folds only ASCII letters, so a code with a byte from 0x80 up
        // is set aside for its own comparison. Its line is already appended, hence size() - 1: the
        // third line is recorded as 2.
        for (const char ch : code)
            if (static_cast<unsigned char>(ch) >= 0x80) {
                out.unusualBarcodes.emplace_back(int(out.lines.size() - 1), code.toByteArray());
                break;
            }
    }
    out.lines.shrink_to_fit();
    return out;
}

// The SQL counts only on the first call for a slot; later calls get the statement made then. A
// slot must therefore keep to one text, which holds because language_ does not change after
// construction.
Statement& CartCatalogue::prepared(std::unique_ptr<Statement>& slot, const QString& sql) {
    if (!slot) slot = std::make_unique<Statement>(db_->connection().handle(), sql);
    return *slot;
}

std::vector<CartRow> CartCatalogue::rows(std::int64_t fromRowid, std::int64_t toRowid) {
    const bool localized = language_ != 1;
    // The subquery settles on a single mapping, so a product mapped several times to the store
    // still gives one row, and a product without a mapping gives none. BETWEEN includes both ends:
    // 10 to 12 covers three rowids.
    StatementUse s(prepared(
        rows_,
        QStringLiteral("SELECT p.rowid, p.Id, %1, p.ShortDescription, p.PicturePath, m.Price, "
                       "m.CurrencyId, p.Barcode FROM Product p JOIN StoreProductMapping m "
                       "ON m.rowid = (SELECT MIN(rowid) FROM StoreProductMapping "
                       "WHERE ProductId = p.Id AND StoreId = ?1) "
                       "WHERE p.rowid BETWEEN ?2 AND ?3 AND p.Id > 0 ORDER BY p.rowid")
            .arg(nameColumn(localized))));
    s->bind(1, store_);
    s->bind(2, fromRowid);
    s->bind(3, toRowid);
    if (localized) s->bind(9, language_);
    std::vector<CartRow> out;
    while (s->step()) {
        auto& r = out.emplace_back();
        s->read(0, r.rowid);
        s->read(1, r.id);
        s->read(2, r.name);
        s->read(3, r.shortDescription);
        s->read(4, r.picturePath);
        s->read(5, r.price);
        s->read(6, r.currencyId);
        r.barcode = s->readBytes(7).toByteArray();
    }
    return out;
}

std::vector<std::int64_t> CartCatalogue::rowidsOfProduct(std::int64_t id) {
    StatementUse s(prepared(
        byProduct_, QStringLiteral("SELECT rowid FROM Product WHERE Id = ?1 ORDER BY rowid")));
    s->bind(1, id);
    std::vector<std::int64_t> out;
    while (s->step()) s->read(0, out.emplace_back());
    return out;
}

std::vector<std::int64_t> CartCatalogue::rowidsOfBarcode(const QString& code) {
    // The test for a non-empty Barcode repeats the condition of the partial index, which SQLite
    // uses only when the query implies it. The code is compared as given, so the caller trims and
    // upper-cases it: a stored ' ab12 ' is found by 'AB12' but not by 'ab12'.
    StatementUse s(prepared(byBarcode_, QStringLiteral("SELECT rowid FROM Product WHERE %1 = ?1 "
                                                       "AND Barcode <> '' ORDER BY rowid")
                                            .arg(kBarcodeKey)));
    s->bind(1, code);
    std::vector<std::int64_t> out;
    while (s->step()) s->read(0, out.emplace_back());
    return out;
}

std::vector<std::int64_t> CartCatalogue::rowidsOfCategory(std::int64_t categoryId) {
    StatementUse s(prepared(byCategory_,
                            QStringLiteral("SELECT p.rowid FROM ProductCategory c JOIN Product p "
                                           "ON p.Id = c.Id WHERE c.CategoryId = ?1 "
                                           "ORDER BY p.rowid")));
    s->bind(1, categoryId);
    std::vector<std::int64_t> out;
    while (s->step()) s->read(0, out.emplace_back());
    return out;
}

std::vector<CartTextHit> CartCatalogue::textHits(const QString& text, std::int64_t afterRowid,
                                                 std::int64_t untilRowid, int limit,
                                                 std::optional<std::int64_t>& last,
                                                 std::int64_t span) {
    const bool localized = language_ != 1;
    // The trigram index finds texts of three characters or more in the
    // stored names; a shorter text, or a translated name, is read where it
    // lies, a span of rowids at a time.
    const bool indexed = !localized && codePoints(text) >= 3;
    // An indexed search takes the whole range, a scan at most span rowids. Comparing with
    // untilRowid - span means the sum is formed only when it stays below untilRowid. From 0 to
    // 50000 with a span of 20000, successive scans end at 20000, 40000 and 50000, if none fills
    // its limit.
    const std::int64_t until =
        indexed || afterRowid >= untilRowid - span ? untilRowid : afterRowid + span;
    // Both queries number text, start, limit and end alike, so the bindings below serve either.
    // Only the scan tests p.Id > 0; the index can also return products without a server id.
    Statement& stmt =
        indexed ? prepared(indexed_,
                           QStringLiteral("SELECT rowid, Name, ShortDescription FROM ProductText "
                                          "WHERE ProductText MATCH ?1 AND rowid > ?2 AND "
                                          "rowid <= ?4 ORDER BY rowid LIMIT ?3"))
                : prepared(scanned_,
                           QStringLiteral("SELECT p.rowid, %1 AS shown, p.ShortDescription "
                                          "FROM Product p WHERE p.rowid > ?2 AND p.rowid <= ?4 "
                                          "AND p.Id > 0 AND (instr(shown, ?1) > 0 OR "
                                          "instr(p.ShortDescription, ?1) > 0) "
                                          "ORDER BY p.rowid LIMIT ?3")
                               .arg(nameColumn(localized)));
    StatementUse s(stmt);
    if (indexed) {
        // One phrase: the text's trigrams one after the other.
        QString phrase = text;
        // Inside an FTS5 string a doubled quote stands for one quote, and the outer quotes keep
        // characters such as * from acting as query syntax. The text 5" bolt is bound as "5""
        // bolt".
        phrase.replace(QLatin1Char('"'), QLatin1String("\"\""));
        s->bind(1, QLatin1Char('"') + phrase + QLatin1Char('"'));
    } else {
        s->bind(1, text);
        if (localized) s->bind(9, language_);
    }
    s->bind(2, afterRowid);
    s->bind(3, limit);
    s->bind(4, until);
    std::vector<CartTextHit> out;
    while (s->step()) {
        auto& h = out.emplace_back();
        s->read(0, h.rowid);
        s->read(1, h.name);
        s->read(2, h.shortDescription);
    }
    // A full page may leave hits unread before until, so the next one resumes after its last hit:
    // with limit 50 and the fiftieth hit at rowid 310, last is 310 even when until is 20000. A
    // shorter page has read everything up to until. The limit must be at least 1, as back() needs
    // a hit.
    if (static_cast<int>(out.size()) == limit)
        last = out.back().rowid;
    else if (until < untilRowid)
        last = until;
    else
        last.reset();
    return out;
}

}  // namespace zeltra
