// Fuzz target of tag expansion: an arbitrary template, an arbitrary file name (any bytes, up to
// 255 of them) with arbitrary content, and options taken from the input.

#include "FuzzSupport.h"
#include "controls/ControlValues.h"
#include "listing/DirectoryListing.h"
#include "tags/Escaping.h"
#include "tags/TagExpander.h"
#include "tags/TextShaping.h"

#include <QCoreApplication>
#include <QFile>
#include <QLocale>
#include <QTimeZone>

#include <bit>
#include <cstdio>
#include <fuzzer/FuzzedDataProvider.h>
#include <unistd.h>

namespace {

constexpr CaseStyle kCaseStyles[] = {CaseStyle::NoChange, CaseStyle::Lower, CaseStyle::Upper,
                                     CaseStyle::InitialCaps, CaseStyle::AlternateCaps};

QString text(const std::string& bytes)
{
    return QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
}

// A width as typed; a width beyond a few hundred only multiplies the output (a 64 KB template of
// padded tags would fill gigabytes), which is not what this target looks for.
QString width(FuzzedDataProvider& in)
{
    const QString w = text(in.ConsumeRandomLengthString(8));
    const std::optional<int> n = widthNumber(w);
    return n && *n > 400 ? QStringLiteral("400") : w;
}

// A name that can be created in the scratch folder: one path component.
bool creatable(const QByteArray& name)
{
    return !name.isEmpty() && name != "." && name != ".." && !name.contains('/') && !name.contains('\0');
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    silenceQtMessages();
    static int appArgc = 1;
    static char* appArgv[] = {(*argc > 0 ? (*argv)[0] : const_cast<char*>("fuzz_tagexpander")), nullptr};
    new QCoreApplication(appArgc, appArgv); // for the image plugins
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const QString folder = scratchFolder() + u'/';
    static const QByteArray nativeFolder = QFile::encodeName(folder);

    FuzzedDataProvider in(data, size);
    // The numbers come from the end of the input, the texts from its start, the template last.
    const uint16_t flags = in.ConsumeIntegral<uint16_t>();
    const bool noFile = flags & 1;
    const bool createFile = bool(flags & (1 << 8));
    ExpansionOptions options = designedControlValues();
    options.convertCase = kCaseStyles[in.ConsumeIntegralInRange<size_t>(0, std::size(kCaseStyles) - 1)];
    options.escapeValues = Escaping(in.ConsumeIntegralInRange<int>(0, 3));
    options.stripFileExtensions = bool(flags & (1 << 1));
    options.convertUnderscoresToSpaces = bool(flags & (1 << 2));
    options.convert20ToSpace = bool(flags & (1 << 3));
    options.forceFilenameWidths = bool(flags & (1 << 4));
    options.forceFilesizeWidths = bool(flags & (1 << 5));
    options.forceDirectoryWidth = bool(flags & (1 << 6));
    options.forceThemeWidth = bool(flags & (1 << 7));
    options.totalDirs = in.ConsumeIntegral<int32_t>();
    const int pairs = in.ConsumeIntegralInRange(0, 2);
    const qint32 fileNumber = in.ConsumeIntegral<int32_t>();
    const double totalSize = (flags & (1 << 9)) ? std::bit_cast<double>(in.ConsumeIntegral<uint64_t>())
                                                : double(in.ConsumeIntegral<uint32_t>());
    const int64_t statedLength = in.ConsumeIntegral<int64_t>();
    const QDateTime now = QDateTime::fromMSecsSinceEpoch(in.ConsumeIntegral<int64_t>(), QTimeZone::utc());
    QLocale::setDefault(in.ConsumeBool() ? QLocale(QLocale::English, QLocale::UnitedKingdom)
                                         : QLocale(QLocale::German, QLocale::Germany));

    const QByteArray name = QByteArray::fromStdString(in.ConsumeRandomLengthString(255));
    for (int i = 0; i < pairs; ++i) {
        options.findTexts.append(text(in.ConsumeRandomLengthString(16)));
        options.replaceTexts.append(text(in.ConsumeRandomLengthString(4)));
    }
    options.filenameWidth = width(in);
    options.filesizeWidth = width(in);
    options.filesizeTotalWidth = width(in);
    options.directoryWidth = width(in);
    options.themeWidth = width(in);
    if (flags & (1 << 10))
        options.fileNumberFormat = text(in.ConsumeRandomLengthString(64));
    if (flags & (1 << 11))
        options.filesizeFormat = text(in.ConsumeRandomLengthString(64));
    if (flags & (1 << 12))
        options.dateFormat = text(in.ConsumeRandomLengthString(64));
    if (flags & (1 << 13))
        options.timeFormat = text(in.ConsumeRandomLengthString(64));
    options.themeName = text(in.ConsumeRandomLengthString(64));
    options.saveList = text(in.ConsumeRandomLengthString(64));
    const std::string content = createFile ? in.ConsumeRandomLengthString(4096) : std::string();
    const QString tmpl = text(in.ConsumeRemainingBytesAsString());

    ExpansionFile file;
    file.name = QString::fromUtf8(name);
    file.nativePath = nativeFolder + name;
    const bool created = createFile && creatable(name);
    if (created) {
        writeScratch(file.nativePath, reinterpret_cast<const uint8_t*>(content.data()), content.size());
        file.length = fileLength(file.nativePath);
        FUZZ_CHECK(file.length == qint64(content.size()));
    } else if (flags & (1 << 14)) {
        file.length = statedLength;
    }
    if (file.length)
        file.modified = statedLength; // any time, far outside the calendar too
    file.relativePath = file.name;
    QString sFile = noFile ? QString() : file.name;
    // A folder for the folder tags: its name from the file's, its totals any numbers.
    ExpansionFolder section{folder + file.name + u'/',  file.name,   file.name + u'/', int(fileNumber & 0xff),
                            {fileNumber, statedLength}, std::nullopt};
    if (flags & (1 << 15)) {
        section.tree = FolderTotals{options.totalDirs, statedLength / 2, statedLength};
        section.ownMilliseconds = fileNumber;
    }
    options.directories = {folder, options.saveList};

    FileInfo fileInfo(nullptr, 96.0, 96.0);
    TagExpander expander(fileInfo);
    expander.setClock([now] { return now; });
    qint32 errors = 0;
    const QString result = expander.ProcessString(tmpl, sFile, fileNumber, totalSize, folder,
                                                  noFile ? nullptr : &file, options, errors, {}, &section);
    if (created)
        ::unlink(file.nativePath.constData());

    // QUORVA_FUZZ_PRINT=1 shows what an input amounts to, when replaying one.
    static const bool print = qEnvironmentVariableIsSet("QUORVA_FUZZ_PRINT");
    if (print)
        std::fprintf(stderr, "name %s\ntemplate %s\nresult %s\nerrors %d\n", name.toHex().constData(),
                     qPrintable(tmpl), qPrintable(result), int(errors));
    FUZZ_CHECK(errors >= 0 && errors <= 23);
    // Every tag starts with "%": a template without one comes back as it was.
    if (options.findTexts.isEmpty() && !tmpl.contains(u'%'))
        FUZZ_CHECK(result == tmpl);
    return 0;
}
