/*
 * Tests RC4Cipher in three ways: against known key and plaintext pairs compared as lowercase hex,
 * that ciphering twice with fresh ciphers of the same key gives the data back, and that one cipher
 * object keeps its place in the key stream across crypt calls. Because crypt moves a cipher's
 * state along, every check that must start at the beginning of the key stream builds a new cipher.
 */
#include "rc4cipher.h"

#include <QtTest>

class TestRC4Cipher : public QObject
{
    Q_OBJECT

private slots:
    void knownKeyStreams_data();
    void knownKeyStreams();
    void cipheringTwiceGivesTheDataBack_data();
    void cipheringTwiceGivesTheDataBack();
    void keyStreamRunsOnAcrossCalls();
};

void TestRC4Cipher::knownKeyStreams_data()
{
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<QByteArray>("plain");
    QTest::addColumn<QByteArray>("cipheredHex");

    // The published RC4 test vectors.
    QTest::newRow("Key") << QByteArray("Key") << QByteArray("Plaintext") << QByteArray("bbf316e8d940af0ad3");
    QTest::newRow("Wiki") << QByteArray("Wiki") << QByteArray("pedia") << QByteArray("1021bf0420");
    QTest::newRow("Secret") << QByteArray("Secret") << QByteArray("Attack at dawn")
                            << QByteArray("45a01f645fc35b383552544b9bf5");
}

void TestRC4Cipher::knownKeyStreams()
{
    QFETCH(QByteArray, key);
    QFETCH(QByteArray, plain);
    QFETCH(QByteArray, cipheredHex);
    RC4Cipher cipher(key);
    // toHex gives lowercase digits, so the expected values are written in lowercase.
    QCOMPARE(cipher.crypt(plain).toHex(), cipheredHex);
}

void TestRC4Cipher::cipheringTwiceGivesTheDataBack_data()
{
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<QByteArray>("data");

    QTest::newRow("text") << QByteArray("Brevander") << QByteArray("footer text");
    QTest::newRow("empty key") << QByteArray() << QByteArray("still ciphered");
    QTest::newRow("empty data") << QByteArray("k") << QByteArray();
    // The explicit length keeps the embedded zero byte, which a plain C-string constructor would
    // treat as the end.
    QTest::newRow("long key") << QByteArray(300, 'x') << QByteArray("\0\x01\xff bytes", 9);
}

void TestRC4Cipher::cipheringTwiceGivesTheDataBack()
{
    QFETCH(QByteArray, key);
    QFETCH(QByteArray, data);
    const QByteArray ciphered = RC4Cipher(key).crypt(data);
    // Empty data ciphers to empty data, which equals the input, so the difference is checked only
    // when there is data.
    if (!data.isEmpty())
        QVERIFY(ciphered != data);
    // A fresh cipher restarts the key stream; reusing the first one would go on from where it
    // stopped and not restore the data.
    QCOMPARE(RC4Cipher(key).crypt(ciphered), data);
}

void TestRC4Cipher::keyStreamRunsOnAcrossCalls()
{
    RC4Cipher whole(QByteArray("Key"));
    RC4Cipher inParts(QByteArray("Key"));
    // Five bytes, then four, must cipher exactly as the nine bytes taken whole.
    const QByteArray at = whole.crypt(QByteArray("Plaintext"));
    const QByteArray first = inParts.crypt(QByteArray("Plain"));
    const QByteArray second = inParts.crypt(QByteArray("text"));
    QCOMPARE(first + second, at);
}

QTEST_APPLESS_MAIN(TestRC4Cipher)
#include "tst_rc4cipher.moc"
