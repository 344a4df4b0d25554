#include "foundation/Error.h"
#include "foundation/Profile.h"
#include "foundation/SecretProtector.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace zeltra;

namespace {
QByteArray key(char fill) {
    return QByteArray(32, fill);
}
}  // namespace

TEST(Secrets, RoundTripsAndKeepsEmptyAndClearValues) {
    auto& p = SecretProtector::instance();
    p.setKey(key('k'));
    for (const QString& clear :
         {QString("owner123"), QString("Bearer eyJ.abc.def"), QString("كلمة سر")}) {
        const QString stored = p.protect(clear);
        EXPECT_TRUE(SecretProtector::isProtected(stored));
        EXPECT_FALSE(stored.contains(clear));
        EXPECT_NE(stored, p.protect(clear));  // a fresh nonce every time
        EXPECT_EQ(p.unprotect(stored), clear);
    }
    EXPECT_EQ(p.protect(""), "");
    EXPECT_EQ(p.unprotect(""), "");
    EXPECT_EQ(p.unprotect("legacy clear value"), "legacy clear value");
}

TEST(Secrets, WrongKeyOrDamageIsAClearError) {
    auto& p = SecretProtector::instance();
    p.setKey(key('a'));
    const QString stored = p.protect("secret");
    QString flipped = stored;
    // A character well inside the text: all six of its bits count (near the
    // padding some bits are ignored by base64 and a flip changes nothing).
    flipped[10] = flipped[10] == QLatin1Char('A') ? QLatin1Char('z') : QLatin1Char('A');
    const QString damaged[] = {flipped, "zs1:", "zs1:!!!notbase64", stored.left(20)};
    for (const auto& d : damaged) EXPECT_THROW(p.unprotect(d), AppError) << d.toStdString();
    p.setKey(key('b'));
    try {
        p.unprotect(stored);
        FAIL() << "no error with the wrong key";
    } catch (const AppError& e) {
        EXPECT_TRUE(e.message().contains("another key"));
    }
    EXPECT_THROW(p.setKey(QByteArray(5, 'x')), AppError);
}

TEST(Secrets, KeyFileWithoutKeyringIsPrivateAndStable) {
    QTemporaryDir dir;
    Profile::init(dir.path());
    AppSettings::setValue("secrets/useKeyring", false);
    auto& p = SecretProtector::instance();
    p.loadKey();
    const QString stored = p.protect("owner123");
    QFile f(Profile::current().keyFile());
    ASSERT_TRUE(f.exists());
    EXPECT_EQ(f.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), 0);
    p.setKey(key('z'));
    p.loadKey();  // the same file gives the same key
    EXPECT_EQ(p.unprotect(stored), "owner123");
    Profile::init();
}

// What the key store answers decides whether a new master key may be made:
// only when it said that it holds none. A keyring that does not answer (or
// refuses) never gets a new key written anywhere, so the values protected
// with the key it holds stay readable once it answers again.
TEST(Secrets, NewMasterKeyOnlyWhereNoneExists) {
    using Answer = SecretProtector::KeyringAnswer;
    struct Case {
        const char* what;
        Answer answer;
        QByteArray stored;   // what the keyring holds (Found)
        bool writeWorks;     // the keyring takes a new key
        bool keyFileBefore;  // a key file exists already
        bool protects;       // protect() works afterwards
        int keyringWrites;   // new keys the keyring took
        bool keyFileAfter;   // a key file exists afterwards
    };
    const Case cases[] = {
        {"keyring does not answer", Answer::NoAnswer, {}, true, false, false, 0, false},
        {"keyring does not answer, key file", Answer::NoAnswer, {}, true, true, true, 0, true},
        {"damaged key in the keyring", Answer::Found, QByteArray(7, 'x'), true, false, false, 0,
         false},
        {"key in the keyring", Answer::Found, key('r'), true, false, true, 0, false},
        {"keyring holds no key", Answer::NotFound, {}, true, false, true, 1, false},
        {"keyring holds no key, takes none", Answer::NotFound, {}, false, false, true, 0, true},
        {"no keyring service", Answer::NoService, {}, true, false, true, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        Profile::init(dir.path());
        AppSettings::setValue("secrets/useKeyring", true);
        auto& p = SecretProtector::instance();
        // A value protected with the key of the file, when there is one.
        QString old;
        if (c.keyFileBefore) {
            p.clearKey();
            AppSettings::setValue("secrets/useKeyring", false);
            old = p.protect("kept");
            AppSettings::setValue("secrets/useKeyring", true);
        }
        int writes = 0;
        p.clearKey();
        p.setKeyring({[&](QByteArray& k) {
                          if (c.answer == Answer::Found) k = c.stored;
                          return c.answer;
                      },
                      [&](const QByteArray&) {
                          if (c.writeWorks) ++writes;
                          return c.writeWorks;
                      }});
        p.loadKey();
        // Reading never makes a key.
        const QString foreign = QStringLiteral("zs1:") + QString(60, QLatin1Char('A'));
        EXPECT_THROW(p.unprotect(foreign), AppError);
        EXPECT_FALSE(QFile::exists(Profile::current().keyFile()) && !c.keyFileBefore);
        if (c.protects) {
            const QString stored = p.protect("owner123");
            EXPECT_EQ(p.unprotect(stored), "owner123");
            if (c.keyFileBefore) {
                EXPECT_EQ(p.unprotect(old), "kept");
            }
        } else {
            try {
                p.protect("owner123");
                FAIL() << "protected without a key";
            } catch (const AppError& e) {
                EXPECT_TRUE(e.message().contains("keyring")) << e.message().toStdString();
            }
            EXPECT_FALSE(p.hasKey());
        }
        EXPECT_EQ(writes, c.keyringWrites);
        EXPECT_EQ(QFile::exists(Profile::current().keyFile()), c.keyFileAfter);
        p.setKeyring(SecretProtector::systemKeyring());
        p.clearKey();
    }
    Profile::init();
}
