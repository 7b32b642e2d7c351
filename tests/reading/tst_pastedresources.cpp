#include "childprocess.h"
#include "fieldtext.h"
#include "onecolourpictures.h"
#include "pastedresources.h"
#include "textfield.h"

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QMimeData>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QUrl>
#include <QtTest>

#include <optional>
#include <sys/stat.h>

namespace {

// Makes this executable run as a process that pastes, not as the test: the
// arguments that follow are the folder holding what to paste, its kind
// (html or markdown) and the field's (styled, plain, or given: a styled
// field showing a document given to it).
constexpr char ChildSwitch[] = "--paste";
// A generous bound: it only tells a paste that ends from one that hangs.
constexpr int EndMs = 60000;


// The bytes a picture takes once it can be shown, as the bound counts them.
qint64 shownBytes(const QPixmap &picture)
{
    return qint64(picture.width()) * picture.height() * std::max(picture.depth(), 32) / 8;
}

// Every picture the document shows: those its pictures name (as laid out)
// and the backgrounds of its formats.
QList<QPixmap> picturesShown(const QTextDocument &document)
{
    QList<QPixmap> pictures;
    QSet<QString> names;
    for (const QTextFormat &format : document.allFormats()) {
        if (format.isImageFormat())
            names.insert(format.toImageFormat().name());
        if (const QBrush background = format.background(); background.style() == Qt::TexturePattern)
            pictures << background.texture();
    }
    for (const QString &name : std::as_const(names)) {
        const QVariant picture = document.resource(QTextDocument::ImageResource, QUrl::fromEncoded(name.toUtf8()));
        pictures << qvariant_cast<QPixmap>(picture);
    }
    return pictures;
}

// What the pictures shown hold together, each counted once.
qint64 heldBytes(const QList<QPixmap> &pictures)
{
    QSet<qint64> counted;
    qint64 bytes = 0;
    for (const QPixmap &picture : pictures) {
        if (!counted.contains(picture.cacheKey()))
            bytes += shownBytes(picture);
        counted.insert(picture.cacheKey());
    }
    return bytes;
}

// The words of a field's text, its pictures left out.
QStringList wordsOf(const QTextDocument &document)
{
    QString text = FieldText::text(document);
    text.remove(QChar::ObjectReplacementCharacter);
    return text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
}

// Styled text as a web page or another program puts it on the clipboard:
// HTML or markdown, with its words as plain text.
QMimeData *styledData(const QByteArray &markup, bool markdown, const QStringList &words)
{
    auto *data = new QMimeData;
    if (markdown)
        data->setData(QStringLiteral("text/markdown"), markup);
    else
        data->setHtml(QString::fromUtf8(markup));
    data->setText(words.join(QLatin1Char(' ')));
    return data;
}

// Pastes the data by key into the field, on show, and lays the whole text
// out, which asks for every picture it names. False when the field could not
// be shown.
bool pasteInto(TextField &field, QMimeData *data)
{
    field.resize(300, 200);
    field.show();
    if (!QTest::qWaitForWindowExposed(&field))
        return false;
    field.activateWindow();
    field.setFocus();
    QGuiApplication::clipboard()->setMimeData(data);
    QTest::keyClick(&field, Qt::Key_V, Qt::ControlModifier);
    field.document()->size();
    field.grab();
    return true;
}

// HTML with the pictures, each in a colour of its own, between words; and
// its words.
std::pair<QByteArray, QStringList> carriedPictures(int count, QSize size)
{
    QString html = QStringLiteral("<p>alpha</p>");
    QStringList words = {QStringLiteral("alpha")};
    for (int i = 0; i < count; ++i) {
        const QString word = QStringLiteral("word%1").arg(i);
        html += QStringLiteral("<p>%1 <img src=\"%2\"></p>")
                    .arg(word, OneColourPictures::carried(size, qRgb(i, 255 - i, 128)));
        words << word;
    }
    html += QStringLiteral("<p>omega</p>");
    words << QStringLiteral("omega");
    return {html.toUtf8(), words};
}

// The child: pastes the folder's data into a field and writes what the field
// shows to the folder: what its pictures hold, then its text.
int runChild(const QStringList &arguments)
{
    if (arguments.size() < 5)
        return 2;
    const QDir folder(arguments.at(2));
    QFile pasted(folder.filePath(ChildProcess::PastedFile));
    if (!pasted.open(QIODevice::ReadOnly))
        return 2;
    const bool markdown = arguments.at(3) == QLatin1String("markdown");
    const QString kind = arguments.at(4);

    TextField field;
    field.setAcceptRichText(kind != QLatin1String("plain"));
    if (kind == QLatin1String("given"))
        field.setDocument(new QTextDocument(&field));
    if (!pasteInto(field, styledData(pasted.readAll(), markdown, {})))
        return 2;

    QFile shown(folder.filePath(ChildProcess::ShownFile));
    if (!shown.open(QIODevice::WriteOnly))
        return 2;
    shown.write(QByteArray::number(heldBytes(picturesShown(*field.document()))) + '\n');
    shown.write(FieldText::text(*field.document()).toUtf8());
    return shown.flush() ? 0 : 2;
}

// A folder of its own holding a red picture file, the working folder while
// the fixture lives, so that relative names find the picture.
class PictureFolder
{
public:
    PictureFolder()
        : m_working(QDir::currentPath())
    {
        QImage picture(37, 23, QImage::Format_RGB32);
        picture.fill(Qt::red);
        m_valid = m_folder.isValid() && picture.save(picturePath()) && QDir::setCurrent(m_folder.path());
    }
    ~PictureFolder() { QDir::setCurrent(m_working); }
    PictureFolder(const PictureFolder &) = delete;
    PictureFolder &operator=(const PictureFolder &) = delete;

    bool isValid() const { return m_valid; }
    QString picturePath() const { return m_folder.filePath(QStringLiteral("picture.png")); }

private:
    QTemporaryDir m_folder;
    QString m_working;
    bool m_valid = false;
};

} // namespace

// Styled text pasted into a text field, naming files and carrying pictures:
// the field reads no file the text names, decodes what it carries within a
// bound, and keeps every word.
class TestPastedResources : public QObject
{
    Q_OBJECT

private slots:
    void namedFilesAreNeverRead_data();
    void namedFilesAreNeverRead();
    void carriedPicturesCostWithinTheBound_data();
    void carriedPicturesCostWithinTheBound();
    void namedPicturesShowAsThePlaceholder_data();
    void namedPicturesShowAsThePlaceholder();
    void namedBackgroundsDrawNothing_data();
    void namedBackgroundsDrawNothing();
    void namedStyleSheetsAreNone_data();
    void namedStyleSheetsAreNone();
    void carriedPicturesShowUntilTheBound();

private:
    // Pastes the markup into a field of the kind in a process of its own,
    // bounded in time and memory, with the folder as its working folder;
    // the process must end well, its field keep the words and its pictures
    // hold no more than the bound.
    void pasteInChild(const QTemporaryDir &folder, const QByteArray &markup, bool markdown, const QString &kind,
                      const QStringList &words);
};

void TestPastedResources::pasteInChild(const QTemporaryDir &folder, const QByteArray &markup, bool markdown,
                                       const QString &kind, const QStringList &words)
{
    QCOMPARE(ChildProcess::runPastingChild(folder.path(), ChildSwitch, markup, markdown, kind, EndMs),
             ChildProcess::exitedWith(0));

    QFile shown(folder.filePath(ChildProcess::ShownFile));
    QVERIFY(shown.open(QIODevice::ReadOnly));
    const qint64 held = shown.readLine().trimmed().toLongLong();
    QTextDocument text;
    text.setPlainText(QString::fromUtf8(shown.readAll()));
    QCOMPARE(wordsOf(text), words);
    QVERIFY2(held <= PastedResources::HeldBytes, qPrintable(QStringLiteral("%1 bytes held").arg(held)));
}

void TestPastedResources::namedFilesAreNeverRead_data()
{
    QTest::addColumn<QString>("markup");
    QTest::addColumn<bool>("markdown");
    QTest::addColumn<QString>("field");

    // In the folder: "pipe", a named pipe; "sparse", a file of 3 GB that
    // takes no room; "zero", standing for /dev/zero. The markup names the
    // folder as %1.
    const QString picture = QStringLiteral("<p>alpha</p><img src=\"%1\"><p>omega</p>");
    const QString styled = QStringLiteral("styled");
    QTest::newRow("device by path") << picture.arg(QStringLiteral("/dev/zero")) << false << styled;
    QTest::newRow("device by file URL") << picture.arg(QStringLiteral("file:///dev/zero")) << false << styled;
    QTest::newRow("device by relative path") << picture.arg(QStringLiteral("zero")) << false << styled;
    QTest::newRow("named pipe") << picture.arg(QStringLiteral("%1/pipe")) << false << styled;
    QTest::newRow("large sparse file") << picture.arg(QStringLiteral("%1/sparse")) << false << styled;
    QTest::newRow("table background")
        << QStringLiteral("<table background=\"/dev/zero\"><tr><td>alpha</td></tr></table><p>omega</p>") << false
        << styled;
    QTest::newRow("style url")
        << QStringLiteral("<html><head><style>p { background-image: url(/dev/zero) }</style></head>"
                          "<body><p>alpha</p><p>omega</p></body></html>")
        << false << styled;
    QTest::newRow("style import")
        << QStringLiteral("<html><head><style>@import url(/dev/zero);</style></head>"
                          "<body><p>alpha</p><p>omega</p></body></html>")
        << false << styled;
    QTest::newRow("style import of a pipe")
        << QStringLiteral("<html><head><style>@import url(%1/pipe);</style></head>"
                          "<body><p>alpha</p><p>omega</p></body></html>")
        << false << styled;
    QTest::newRow("linked style sheet")
        << QStringLiteral("<html><head><link rel=\"stylesheet\" type=\"text/css\" href=\"/dev/zero\"></head>"
                          "<body><p>alpha</p><p>omega</p></body></html>")
        << false << styled;
    QTest::newRow("style sheet linked in the body")
        << QStringLiteral("<p>alpha</p><link rel=stylesheet type=text/css href=/dev/zero><p>omega</p>") << false
        << styled;
    const QString markdownPicture = QStringLiteral("alpha ![x](/dev/zero) omega");
    QTest::newRow("markdown picture") << markdownPicture << true << styled;
    const QString markdownBackgrounds =
        QStringLiteral("<table background=\"/dev/zero\"><tr><td>alpha</td></tr></table>\n\n"
                       "<span style=\"background-image: url(%1/pipe)\">omega</span>\n");
    QTest::newRow("backgrounds in markdown") << markdownBackgrounds << true << styled;
    QTest::newRow("backgrounds in markdown, plain field") << markdownBackgrounds << true << QStringLiteral("plain");
    QTest::newRow("markdown picture, plain field") << markdownPicture << true << QStringLiteral("plain");
    QTest::newRow("document given to the field")
        << picture.arg(QStringLiteral("/dev/zero")) << false << QStringLiteral("given");
}

// A paste that names a device, a pipe or a huge file ends at once, reading
// none of them, and keeps its words.
void TestPastedResources::namedFilesAreNeverRead()
{
    QFETCH(QString, markup);
    QFETCH(bool, markdown);
    QFETCH(QString, field);

    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QCOMPARE(::mkfifo(QFile::encodeName(folder.filePath(QStringLiteral("pipe"))).constData(), 0600), 0);
    QFile sparse(folder.filePath(QStringLiteral("sparse")));
    QVERIFY(sparse.open(QIODevice::WriteOnly));
    QVERIFY(sparse.resize(qint64(3) << 30));
    sparse.close();
    QVERIFY(QFile::link(QStringLiteral("/dev/zero"), folder.filePath(QStringLiteral("zero"))));

    pasteInChild(folder, markup.replace(QStringLiteral("%1"), folder.path()).toUtf8(), markdown, field,
                 {QStringLiteral("alpha"), QStringLiteral("omega")});
}

void TestPastedResources::carriedPicturesCostWithinTheBound_data()
{
    QTest::addColumn<int>("count");

    QTest::newRow("20 pictures") << 20;
    QTest::newRow("40 pictures") << 40;
}

// Pictures of 5000 × 5000 carried in the data, each within Qt's own limit,
// cost no more together than the bound, and the words stay.
void TestPastedResources::carriedPicturesCostWithinTheBound()
{
    QFETCH(int, count);

    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const auto [html, words] = carriedPictures(count, QSize(5000, 5000));
    pasteInChild(folder, html, false, QStringLiteral("styled"), words);
}

void TestPastedResources::namedPicturesShowAsThePlaceholder_data()
{
    QTest::addColumn<QString>("markup");
    QTest::addColumn<bool>("markdown");
    QTest::addColumn<bool>("styled");

    // %1 is the picture file's path, %2 its file URL; the working folder
    // holds it.
    const QString picture = QStringLiteral("<p>alpha</p><img src=\"%1\"><p>omega</p>");
    QTest::newRow("by path") << picture << false << true;
    QTest::newRow("by file URL") << QString(picture).replace(QStringLiteral("%1"), QStringLiteral("%2")) << false
                                 << true;
    QTest::newRow("by relative path") << picture.arg(QStringLiteral("picture.png")) << false << true;
    QTest::newRow("also a cell's background")
        << QStringLiteral("<table><tr><td background=\"%1\">alpha <img src=\"%1\"></td></tr></table><p>omega</p>")
        << false << true;
    QTest::newRow("markdown, plain field") << QStringLiteral("alpha ![x](%1) omega") << true << false;
}

// A picture file the pasted text names shows as the placeholder, wherever a
// picture stands.
void TestPastedResources::namedPicturesShowAsThePlaceholder()
{
    QFETCH(QString, markup);
    QFETCH(bool, markdown);
    QFETCH(bool, styled);

    const PictureFolder folder;
    QVERIFY(folder.isValid());
    const QString path = folder.picturePath();

    TextField field;
    field.setAcceptRichText(styled);
    QVERIFY(pasteInto(field, styledData(QString(markup).replace(QStringLiteral("%1"), path)
                                    .replace(QStringLiteral("%2"), QUrl::fromLocalFile(path).toString())
                                    .toUtf8(),
                                markdown, {})));

    QCOMPARE(wordsOf(*field.document()), QStringList({QStringLiteral("alpha"), QStringLiteral("omega")}));
    const QList<QPixmap> shown = picturesShown(*field.document());
    QVERIFY(!shown.isEmpty());
    const QImage placeholder = PastedResources::placeholder().toImage();
    for (const QPixmap &each : shown)
        QCOMPARE(each.toImage(), placeholder);
}

void TestPastedResources::namedBackgroundsDrawNothing_data()
{
    // The markup, with "%1" where it names a background; the same markup
    // without it is pasted alongside. "%2" names a picture file by its path.
    QTest::addColumn<QString>("markup");
    // The background's name.
    QTest::addColumn<QString>("name");
    // Whether the background draws: only a picture the text carries does.
    QTest::addColumn<bool>("drawn");
    QTest::addColumn<bool>("markdown");

    const QString path = QStringLiteral("%2");
    const QString table = QStringLiteral("<table%1><tr><td>alpha</td></tr></table><p>omega</p>");
    QTest::newRow("table, by path") << table << path << false << false;
    QTest::newRow("table, by file URL") << table << QStringLiteral("file://%2") << false << false;
    QTest::newRow("table, by relative path") << table << QStringLiteral("picture.png") << false << false;
    QTest::newRow("table, a device") << table << QStringLiteral("/dev/zero") << false << false;
    QTest::newRow("cell") << QStringLiteral("<table border=1><tr><td%1>alpha</td><th%1>beta</th></tr></table>")
                          << path << false << false;
    QTest::newRow("row") << QStringLiteral("<table><tr%1><td>alpha</td></tr></table><p>omega</p>") << path << false
                         << false;
    QTest::newRow("body") << QStringLiteral("<html><body%1><p>alpha</p><p>omega</p></body></html>") << path
                          << false << false;
    QTest::newRow("a cell with a picture of the same name")
        << QStringLiteral("<table><tr><td%1>alpha <img src=\"%2\"></td></tr></table>") << path << false << false;
    QTest::newRow("carried") << table << OneColourPictures::carried(QSize(8, 8), qRgb(255, 0, 0)) << true << false;
    QTest::newRow("table, in markdown") << table << path << false << true;
}

// A background the pasted text names by a file draws nothing, whatever names
// it: the field shows what it would without it, a picture of the same name
// still as the placeholder. A background carried in the text draws.
void TestPastedResources::namedBackgroundsDrawNothing()
{
    QFETCH(QString, markup);
    QFETCH(QString, name);
    QFETCH(bool, drawn);
    QFETCH(bool, markdown);

    const PictureFolder folder;
    QVERIFY(folder.isValid());
    const QString path = folder.picturePath();

    const auto named = [&](const QString &background) {
        return QString(markup).replace(QStringLiteral("%1"), background).replace(QStringLiteral("%2"), path);
    };
    const auto shown = [markdown](const QString &html) {
        TextField field;
        field.setCursorWidth(0);
        if (!pasteInto(field, styledData(html.toUtf8(), markdown, {})))
            return std::pair(QImage(), QStringList());
        return std::pair(field.grab().toImage(), wordsOf(*field.document()));
    };
    const auto [without, words] = shown(named(QString()));
    QVERIFY(!without.isNull());
    QVERIFY(!words.isEmpty());
    // Named by an attribute, and by a style.
    const QString attribute = QStringLiteral(" background=\"%1\"").arg(name);
    const QString style = QStringLiteral(" style=\"background-image: url(%1)\"").arg(name);
    for (const QString &background : {attribute, style}) {
        const auto [with, withWords] = shown(named(background));
        QCOMPARE(withWords, words);
        if (drawn)
            QVERIFY(with != without);
        else
            QCOMPARE(with, without);
    }
}

void TestPastedResources::namedStyleSheetsAreNone_data()
{
    QTest::addColumn<QString>("markup");

    QTest::newRow("import") << QStringLiteral("<html><head><style>@import url(%1);</style></head>"
                                              "<body><p>alpha</p><p>omega</p></body></html>");
    QTest::newRow("linked") << QStringLiteral("<html><head><link rel=\"stylesheet\" type=\"text/css\" href=\"%1\">"
                                              "</head><body><p>alpha</p><p>omega</p></body></html>");
    QTest::newRow("linked in the body")
        << QStringLiteral("<p>alpha</p><link rel=\"stylesheet\" type=\"text/css\" href=\"%1\"><p>omega</p>");
}

// A style sheet file the pasted text names styles nothing.
void TestPastedResources::namedStyleSheetsAreNone()
{
    QFETCH(QString, markup);

    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("sheet.css"));
    QFile sheet(path);
    QVERIFY(sheet.open(QIODevice::WriteOnly));
    sheet.write("p { color: #ff0000 }");
    sheet.close();

    TextField field;
    QVERIFY(pasteInto(field, styledData(markup.replace(QStringLiteral("%1"), path).toUtf8(), false, {})));

    QCOMPARE(wordsOf(*field.document()), QStringList({QStringLiteral("alpha"), QStringLiteral("omega")}));
    for (const QTextFormat &format : field.document()->allFormats())
        QVERIFY(format.foreground().color() != QColor(Qt::red));
}

// Pictures carried in the data show decoded as long as they fit in the bound
// together, the rest as the placeholder; once the field's text is replaced,
// they fit again.
void TestPastedResources::carriedPicturesShowUntilTheBound()
{
    const QSize size(1500, 1500);
    const qint64 each = qint64(size.width()) * size.height() * 4;
    const int fitting = int(PastedResources::HeldBytes / each);
    const auto [html, words] = carriedPictures(fitting + 4, size);

    TextField field;
    for (int paste = 0; paste < 2; ++paste) {
        FieldText::setText(&field, QString(), false);
        QVERIFY(pasteInto(field, styledData(html, false, words)));
        QCOMPARE(wordsOf(*field.document()), words);
        const QList<QPixmap> shown = picturesShown(*field.document());
        QCOMPARE(std::count_if(shown.cbegin(), shown.cend(), [size](const QPixmap &p) { return p.size() == size; }),
                 fitting);
        QVERIFY(heldBytes(shown) <= PastedResources::HeldBytes);
    }
}

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // What pasted text names and carries is the point here, in the test and
    // in its children: however loaded the machine, reading it is not to run
    // out of time.
    TextField::setStyledReadingTime(std::chrono::minutes(1), std::chrono::minutes(1));
    if (argc > 1 && qstrcmp(argv[1], ChildSwitch) == 0)
        return runChild(QCoreApplication::arguments());
    TestPastedResources test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_pastedresources.moc"
