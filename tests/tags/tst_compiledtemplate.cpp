// The compiled Body template against the general expansion: on many generated templates, names
// and options (a "%" in names and values, tags side by side and inside each other, every escaping
// and case style) every block it writes has the bytes and the error count of ProcessString.

#include "tags/CompiledTemplate.h"
#include "tags/TagExpander.h"
#include "tags/TagTable.h"

#include "controls/ControlValues.h"
#include "text/NameBytes.h"

#include <QLocale>
#include <QRandomGenerator>
#include <QTest>

#include <limits>

namespace {

// Taking the array by reference keeps its length in the type, so the index runs from 0 to N - 1
// and a list can grow without a count to update.
template <typename T, size_t N> const T& pick(QRandomGenerator& random, const T (&items)[N])
{
    return items[random.bounded(int(N))];
}

// Pieces of templates: every tag of the table, tags cut short or run on, stray "%", and text
// that escapings change.
QString randomTemplate(QRandomGenerator& random)
{
    // Some pieces are made to join with their neighbours: "%file" followed by "name" spells a
    // whole tag across two pieces, and "%audio_length" followed by "Total" runs a tag on into a
    // longer word.
    static const char* const literals[] = {"",
                                           " ",
                                           "x",
                                           "%",
                                           "%%",
                                           "%file",
                                           "name",
                                           "Total",
                                           "\"",
                                           "<a href='",
                                           "&",
                                           "\r\n",
                                           "\n",
                                           "é",
                                           "😀",
                                           "_",
                                           ".",
                                           "%20",
                                           "%filenam",
                                           "%filesize",
                                           "%mp3_",
                                           "%img",
                                           "%audio_length",
                                           "\t",
                                           "%exif",
                                           "%audio_",
                                           "%total",
                                           ",",
                                           "KB",
                                           "%Filename"};
    // The tags that Body templates use most, more often than the rest of the table.
    static const char* const common[] = {"%filename",      "%filenumber", "%filesizeKB",  "%directory",
                                         "%relativepath",  "%fullpath",   "%relativeurl", "%filebytes",
                                         "%fileextension", "%mp3_title",  "%img_width",   "%savelist",
                                         "%currenttheme",  "%totaldirs",  "%filesizeMB",  "%mp3_genre"};
    const QStringList& tags = tagNames();
    QString text;
    // The upper bound is exclusive, so a template has one to six pieces.
    const int pieces = random.bounded(1, 7);
    for (int i = 0; i < pieces; ++i) {
        // Of eight equal chances two take a literal, five a common tag and one any tag of the
        // table.
        const int kind = random.bounded(8);
        if (kind < 2)
            text += QString::fromUtf8(pick(random, literals));
        else if (kind < 7)
            text += QString::fromLatin1(pick(random, common));
        else
            text += tags[random.bounded(int(tags.size()))];
    }
    return text;
}

QByteArray randomName(QRandomGenerator& random)
{
    // Drawn for about two parts in three, so that many names stay ordinary while the others carry
    // the awkward pieces below.
    static const char* const plain[] = {"a", "file", ".txt", "_", "x y", "2024", ".gz", "é"};
    // Besides tags and characters that need escaping, the list holds bytes that are not valid
    // UTF-8, such as a lone 0xFF and an encoded surrogate. They test that both ways decode and
    // encode a broken name alike.
    static const char* const parts[] = {"a",
                                        "file",
                                        ".txt",
                                        ".TXT",
                                        "%",
                                        "%filename",
                                        "%directory",
                                        "%20",
                                        "_",
                                        "\"",
                                        "<&>",
                                        "'",
                                        "\t",
                                        "\n",
                                        "\r",
                                        "\x01",
                                        "\x7f",
                                        "é",
                                        "\xFF",
                                        "\xED\xA0\x80",
                                        "\xEF\xBF\xBE",
                                        "\xE2\x80\xA8",
                                        "😀",
                                        ".mp3",
                                        ".Mp3",
                                        ".jpg",
                                        ".png",
                                        ".bmp",
                                        "x.",
                                        " ",
                                        "~",
                                        "-",
                                        "\\",
                                        "%fullpath",
                                        ".gz",
                                        "no_ext"};
    QByteArray name;
    if (random.bounded(20) == 0)
        name += "\xEF\xBB\xBF"; // a byte order mark in front
    // One to four pieces, so endings can pile up, as in "file.txt.gz", or stand alone as the whole
    // name.
    const int count = random.bounded(1, 5);
    for (int i = 0; i < count; ++i)
        name += random.bounded(3) == 0 ? pick(random, parts) : pick(random, plain);
    // Replaces whatever was built, the byte order mark included, with a name whose only dot comes
    // first.
    if (random.bounded(15) == 0)
        name = ".bashrc";
    return name;
}

ExpansionOptions randomOptions(QRandomGenerator& random)
{
    // Options not drawn below keep their designed values. The order of the draws matters: one more
    // or one fewer shifts every later case of the same seed.
    ExpansionOptions o = designedControlValues();
    // True once in so many draws: chance(4) holds for one case in four.
    auto chance = [&](int in) { return random.bounded(in) == 0; };
    o.convertCase = chance(4) ? CaseStyle(random.bounded(5)) : CaseStyle::NoChange;
    // Casts an index into escapingNames() to the enumerator, here and in the tests below, so the
    // list and the enum must keep the same order and length.
    o.escapeValues = Escaping(random.bounded(int(escapingNames().size())));
    o.stripFileExtensions = chance(3);
    o.convertUnderscoresToSpaces = chance(3);
    o.convert20ToSpace = chance(2);
    o.forceFilenameWidths = chance(10);
    // The widths are drawn whether or not they are forced. The values mix usable numbers with
    // extremes and, for the file size, text that is no number.
    o.filenameWidth = WidthValue(chance(2) ? "8" : "99999");
    o.forceFilesizeWidths = chance(10);
    o.filesizeWidth = WidthValue(chance(2) ? "10" : "x");
    o.forceDirectoryWidth = chance(10);
    o.directoryWidth = WidthValue("6");
    o.forceThemeWidth = chance(10);
    o.themeWidth = WidthValue(chance(2) ? "4" : "-99999");
    o.filesizeTotalWidth = WidthValue(chance(4) ? "99999" : "12");
    static const char* const sizeFormats[] = {"###,###,##0", "0.00",   "0%", "\"%filename\"0", "",
                                              "0 \"<&>\"",   "#,##0.0"};
    // Some formats carry quoted text with a tag or markup in it, so that a formatted number can
    // itself contain "%filename" or characters that an escaping changes.
    o.filesizeFormat = QString::fromUtf8(pick(random, sizeFormats));
    static const char* const numberFormats[] = {"000", "0", "#,##0", "0%", "\"n\"0", "0;-0;\"%directory\""};
    o.fileNumberFormat = QString::fromUtf8(pick(random, numberFormats));
    static const char* const themes[] = {"Basic List", "", "a%filename", "Q\"<&>'", "é😀"};
    o.themeName = QString::fromUtf8(pick(random, themes));
    static const char* const lists[] = {"/tmp/list.txt", "", "/tmp/%savelist.txt", "/tmp/a\"b.csv"};
    o.saveList = QString::fromUtf8(pick(random, lists));
    o.totalDirs = random.bounded(3);
    static const char* const dateFormats[] = {"yyyy-mm-dd", "dd/mm/yyyy", "d%m", "\"%filename\"yyyy",
                                              "mmmm d"};
    o.dateFormat = QString::fromUtf8(pick(random, dateFormats));
    static const char* const timeFormats[] = {"hh:nn", "hh:nn:ss", "h\"%\"", "yyyy hh"};
    o.timeFormat = QString::fromUtf8(pick(random, timeFormats));
    // One case in eight has a find and replace pair. Its replacement holds a tag, and half of
    // these pairs also search for the text of a tag.
    if (chance(8)) {
        o.findTexts = {chance(2) ? "%filename" : "x"};
        o.replaceTexts = {"[%filenumber]"};
    }
    return o;
}

// When compiled is false, the compiled form did not take the file, and fast and fastErrors must
// still hold their starting values.
struct Outcome {
    bool compiled = false;
    QByteArray fast;
    QByteArray general;
    qint32 fastErrors = 0;
    qint32 generalErrors = 0;
};

// One block both ways: the compiled form's, when it takes the file, and ProcessString's, made from
// the same bytes as the run makes it: names decoded and encoded again as the run does.
Outcome expandBothWays(CompiledTemplate& compiled, TagExpander& expander, const QString& text,
                       const CompiledFile& facts, const QString& directory, const ExpansionOptions& options)
{
    Outcome outcome;
    // Appends to an empty array, so fast holds this one block and can be compared whole with the
    // general result.
    outcome.compiled = compiled.append(outcome.fast, text, facts, directory, options, outcome.fastErrors);
    ExpansionFile general;
    general.name = decodeName(facts.name);
    // The path is joined from the raw bytes and not from the decoded name, since decoding a name
    // that is not valid UTF-8 can lose what its bytes were.
    general.nativePath = facts.folderPath.toByteArray() + facts.name.toByteArray();
    general.length = facts.length;
    general.modified = facts.modified;
    // Folder and name are decoded separately and then joined, so a byte order mark at the start of
    // the name is still at the start of what is decoded.
    general.relativePath = decodeName(facts.relativeFolder) + general.name;
    // A string of its own, apart from general.name, which ProcessString also reaches through the
    // pointer to general.
    QString sFile = general.name;
    const QString block = expander.ProcessString(text, sFile, facts.fileNumber, 1234.0, directory, &general,
                                                 options, outcome.generalErrors);
    char16_t highWaits = 0;
    appendEncodedName(outcome.general, block, highWaits);
    return outcome;
}

} // namespace

// Qt Test calls initTestCase once before the tests, then each test once for every row of the
// function with the same name and the ending _data. Renaming one of a pair alone leaves the test
// without its rows.
class TestCompiledTemplate : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void sameBytesAsTheGeneralExpansion_data();
    void sameBytesAsTheGeneralExpansion();
    void handPickedCases_data();
    void handPickedCases();
    void escapingOfUtf8_data();
    void escapingOfUtf8();
};

void TestCompiledTemplate::initTestCase()
{
    // Sets the default locale, so that results which depend on it do not change with the machine's
    // settings.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    // A zone east of UTC, so that the offsets are more than "+00:00".
    qputenv("TZ", "Europe/Berlin");
}

void TestCompiledTemplate::sameBytesAsTheGeneralExpansion_data()
{
    QTest::addColumn<quint32>("seed");
    // The seeds are fixed, so a failing case comes back on the next run, and the row's name tells
    // which seed to run alone.
    for (quint32 seed = 1; seed <= 4; ++seed)
        QTest::newRow(qPrintable(QString("seed %1").arg(seed))) << seed;
}

void TestCompiledTemplate::sameBytesAsTheGeneralExpansion()
{
    QFETCH(quint32, seed);
    // Templates, names and options all draw from this one generator, so the seed alone settles the
    // whole sequence.
    QRandomGenerator random(seed);
    FileInfo fileInfo;
    TagExpander expander(fileInfo);
    // A fixed time, so that what the expander takes from the clock is the same in every run.
    expander.setClock([] { return QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)); });
    static const char* const folders[] = {"/tmp/f/",
                                          "/tmp/a b/",
                                          "/tmp/%x/",
                                          "/tmp/é/",
                                          "/tmp/\xFF/",
                                          "\xEF\xBB\xBF"
                                          "/t/"};
    // The empty folder stands twice to be drawn more often, two times in seven. The last literal
    // is split because "d" is a hexadecimal digit and would otherwise be read as part of the
    // escape before it.
    static const char* const relativeFolders[] = {"",
                                                  "",
                                                  "sub/",
                                                  "s%d/",
                                                  "\xFF/",
                                                  "a b/c/",
                                                  "\xEF\xBB\xBF"
                                                  "d/"};
    static const char* const directories[] = {"/tmp/f/", "", "/d%filename/", "/é/"};
    // Counts the blocks that the compiled form wrote and that matched. The limit at the end is 600
    // of the 30,000 cases of a seed, enough to notice a compiled form that declines nearly
    // everything.
    int written = 0;
    // Indexed by the enumerator's value, with one counter for each name in escapingNames().
    std::vector<int> perEscaping(size_t(escapingNames().size()));
    const int rounds = 6000;
    // One compiled form, as in a run, sees the template change under it.
    CompiledTemplate compiled;
    for (int round = 0; round < rounds; ++round) {
        const QString text = randomTemplate(random);
        // Five files share one template but each has its own options, so the compiled form meets
        // both a repeated template with changed options and, in the next round, a new template.
        for (int file = 0; file < 5; ++file) {
            const ExpansionOptions options = randomOptions(random);
            const QByteArray name = randomName(random);
            // These byte arrays are named variables because facts seems to hold views of them,
            // which keep nothing alive: expandBothWays calls toByteArray() on its members.
            const QByteArray folder = pick(random, folders);
            const QByteArray relativeFolder = pick(random, relativeFolders);
            const QByteArray nativeFolder = folder + relativeFolder;
            const QString directory = QString::fromUtf8(pick(random, directories));
            // About one file in twelve has no length.
            const std::optional<qint64> length =
                random.bounded(12) == 0 ? std::nullopt : std::optional<qint64>(random.bounded(5000000));
            const qint32 number = random.bounded(1, 2000);
            // Now and then a moment before 1970, or one that has no local time.
            static const qint64 moments[] = {1709647629000, 1709647629999, -86400001, 4102444800000,
                                             std::numeric_limits<qint64>::max() / 2};
            // A file without a length has no modification time either. The negative moment tests
            // the rounding: -86400001 divided by 1000 is -86400 when cut toward zero but -86401
            // when rounded down.
            const std::optional<qint64> modified =
                length ? std::optional<qint64>(moments[random.bounded(int(std::size(moments)))])
                       : std::nullopt;

            const CompiledFile facts{name, nativeFolder, relativeFolder, length, number, modified};
            const Outcome outcome = expandBothWays(compiled, expander, text, facts, directory, options);
            // Declining is allowed, but it must leave no trace. Bytes or errors left behind would
            // be counted on top of those of a general expansion that then writes the block.
            if (!outcome.compiled) {
                QVERIFY(outcome.fast.isEmpty());
                QCOMPARE(outcome.fastErrors, 0);
                continue;
            }
            // The name is percent-encoded since it may hold line breaks, control characters or
            // invalid UTF-8, which would garble the message.
            const QByteArray context = "template " + text.toUtf8() + " name " + name.toPercentEncoding() +
                                       " escaping " + QByteArray::number(int(options.escapeValues));
            QVERIFY2(outcome.fast == outcome.general,
                     QByteArray(context + "\n  compiled " + outcome.fast + "\n  general  " + outcome.general)
                         .constData());
            // Equal bytes are not enough: an error counted on one way only would give the run a
            // different total.
            QVERIFY2(outcome.fastErrors == outcome.generalErrors, context.constData());
            ++written;
            ++perEscaping[int(options.escapeValues)];
        }
    }
    // The compiled form takes a fair share of the cases, under every escaping.
    QVERIFY2(written > rounds / 10, qPrintable(QString::number(written)));
    // Each escaping that the compiled form claims to write must have come up at least once. For
    // the others a count of zero is accepted.
    for (size_t e = 0; e < perEscaping.size(); ++e)
        QVERIFY(perEscaping[e] > 0 || !writesEscaping(Escaping(e)));
}

void TestCompiledTemplate::handPickedCases_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QByteArray>("relativeFolder");
    QTest::newRow("default Body") << "%filenumber  %filename  (%filesizeKB)" << QByteArray("a.txt")
                                  << QByteArray();
    // An empty value in the middle brings the tags on both sides together, which matters where
    // values are put in one after the other.
    QTest::newRow("empty value before two tags")
        << "%fullpath%img_width%relativepath" << QByteArray("a.txt") << QByteArray();
    QTest::newRow("empty value before a tag, below the row")
        << "%fullpath%mp3_title%relativepath%filename" << QByteArray("abcdef.txt") << QByteArray("sub/");
    // The name contains the text of a tag, and the value before it is empty, so the inserted text
    // lies directly where the first tag stood.
    QTest::newRow("tag in a name after an empty value")
        << "%img_width%relativepath" << QByteArray("x%fullpath.txt") << QByteArray();
    QTest::newRow("tag in a name after an empty tag")
        << "%mp3_artist%relativepath" << QByteArray("y%mp3_genre.") << QByteArray();
    // If the name went in first, the text would read "%audio_lengthTotal", and a later search
    // would find a longer tag than the template holds.
    QTest::newRow("value completes a longer tag")
        << "%audio_length%filename" << QByteArray("Total") << QByteArray();
    QTest::newRow("tag twice, side by side") << "%filename%filename" << QByteArray("a.txt") << QByteArray();
    QTest::newRow("stray percent before a tag") << "%%filename" << QByteArray("a.txt") << QByteArray();
    // No separator ends a tag: "%filenamex" begins with "%filename", and "%filesizeKBytes" with
    // "%filesizeKB".
    QTest::newRow("tag run on") << "%filenamex%filesizeKBytes" << QByteArray("a.txt") << QByteArray();
    // The name is itself the text of the tag in front of it, so a second pass over the finished
    // text would replace it.
    QTest::newRow("folder then name") << "%directory%filename" << QByteArray("%directory") << QByteArray();
    // The name ends in its dot, so there is a dot but nothing after it to serve as extension.
    QTest::newRow("empty extension") << "[%fileextension%filename]" << QByteArray("a.") << QByteArray();
    // Percent-encoding leaves letters, "-", "_", "." and "~" as they are, so this name needs no
    // change, while the space in the last row does.
    QTest::newRow("URL of a plain name") << "%relativeurl" << QByteArray("a-b_c.d~e") << QByteArray("s/");
    // handPickedCases gives only five facts and leaves the modification time at its default, so
    // this row covers the date tags without one.
    QTest::newRow("dates side by side")
        << "%filemodified%filedate%filetime,%filedate" << QByteArray("a.txt") << QByteArray();
    QTest::newRow("URL of a name with a space") << "%relativeurl" << QByteArray("a b") << QByteArray();
}

void TestCompiledTemplate::handPickedCases()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, name);
    QFETCH(QByteArray, relativeFolder);
    FileInfo fileInfo;
    TagExpander expander(fileInfo);
    const QByteArray folder = "/tmp/f/" + relativeFolder;
    // Every row runs under every escaping, since an escaping can change the inserted text and with
    // it what stands beside the next tag.
    for (int e = 0; e < int(escapingNames().size()); ++e) {
        ExpansionOptions options = designedControlValues();
        options.escapeValues = Escaping(e);
        // A new compiled form for each escaping, so nothing carries over from the one before.
        // Reuse is left to the generated cases, which keep one form throughout.
        CompiledTemplate compiled;
        const Outcome outcome = expandBothWays(compiled, expander, text, {name, folder, relativeFolder, 3, 7},
                                               "/tmp/f/", options);
        // A declined case passes without a comparison, as both ways need to agree only where the
        // compiled form writes something.
        if (outcome.compiled) {
            QCOMPARE(outcome.fast, outcome.general);
            QCOMPARE(outcome.fastErrors, outcome.generalErrors);
        }
    }
}

void TestCompiledTemplate::escapingOfUtf8_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("ASCII with every escaped character")
        << QByteArray("a\"b\\c<d>e&f'g\th\ni\rj\x01k\x1f\x7fl\b\f");
    // These need three or four bytes each in UTF-8, so a scan that works byte by byte must
    // recognise a whole sequence before it can change or copy it.
    QTest::newRow("characters beyond ASCII")
        << QByteArray("é😀\xEF\xBF\xBE\xEF\xBF\xBF\xEF\xBF\xBD\xE2\x80\xA8\xE2\x80\xA9x");
    // The last sequence ends exactly with the text, so looking ahead for its three bytes must
    // reach the final byte and go no further.
    QTest::newRow("at the very end") << QByteArray("x\xE2\x80\xA9");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("a formula") << QByteArray("=SUM(A1)\"");
    // The literal is split because "1" is a hexadecimal digit and would be taken into the escape
    // before it.
    QTest::newRow("a formula in full width") << QByteArray("\xEF\xBC\x8B"
                                                           "1");
    QTest::newRow("an at sign in full width") << QByteArray("\xEF\xBC\xA0x");
    QTest::newRow("a tab first") << QByteArray("\tx");
    // The first two bytes are those of the full-width plus and at signs above. Only the third
    // differs, so a test of the first two alone would take this letter for the start of a formula.
    QTest::newRow("full width, no formula") << QByteArray("\xEF\xBC\xA1");
}

void TestCompiledTemplate::escapingOfUtf8()
{
    QFETCH(QByteArray, text);
    for (int e = 0; e < int(escapingNames().size()); ++e) {
        const Escaping escaping = Escaping(e);
        // An escaping that the compiled form does not write has nothing to compare here.
        if (!writesEscaping(escaping))
            continue;
        // The array is not empty at the start, which shows that the function appends and that it
        // judges the first character of the text, not of the array. That matters for the rows that
        // begin like a formula.
        QByteArray out("[");
        appendEscapedUtf8(out, text, escaping);
        // The expected bytes come from the general escaping of the decoded text. The rows must be
        // valid UTF-8 for this, or decoding would change them before the comparison.
        QCOMPARE(out, "[" + escapeValue(QString::fromUtf8(text), escaping).toUtf8());
    }
}

QTEST_MAIN(TestCompiledTemplate)
#include "tst_compiledtemplate.moc"
