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
