#pragma once
// The Body template parsed once into literal pieces and tags, so that a run writes a file's block
// as UTF-8 straight into the list's buffer. Where this form cannot be sure of giving the bytes that
// TagExpander::ProcessString gives (a value holding "%", which that expansion searches again; a
// case style on a name that is not ASCII, a width, find-and-replace pairs; a tag it does not know;
// a file whose content is read for its tags), it declines, and the caller runs ProcessString:
// every list stays the same.

#include "format/VarFormat.h"
#include "tags/ExpansionOptions.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <optional>
#include <vector>

// One file as the listing gives it, its names as the file system's bytes.
struct CompiledFile {
    QByteArrayView name;
    QByteArrayView folderPath;     // the folder holding the file, ending in "/"
    QByteArrayView relativeFolder; // that folder below the row's folder: "" at the top, "sub/" below
    std::optional<qint64> length;  // no value when the file could not be measured
    qint32 fileNumber = 0;
    std::optional<qint64> modified = {}; // the last change, in milliseconds since the epoch
};

class CompiledTemplate {
public:
    CompiledTemplate();
    ~CompiledTemplate();

    // Appends the expansion of text for the file to out and adds its failures to errors; false,
    // with out and errors untouched, when ProcessString must make this block. text is parsed again
    // only when it changed.
    bool append(QByteArray& out, const QString& text, const CompiledFile& file,
                const QString& currentDirectory, const ExpansionOptions& options, qint32& errors);

    // Whether text is in the compiled form (some of its files may still need ProcessString).
    bool compiles(const QString& text);

    // The fields that the compiled form writes.
    enum class Field : quint8;

private:
    struct Segment {
        Field field;
        quint8 order;   // the step of ProcessString that replaces the tag
        qsizetype from; // a literal piece: its bytes in m_literals
        qsizetype size;
    };
    // A text value kept with its UTF-8 form, worked out again only when it changes.
    struct EncodedText {
        QString source;
        QByteArray utf8;
        bool plain = false;
        bool valid = false;
    };

    void compile(const QString& text);
    bool uses(Field field) const;
    QByteArrayView encoded(EncodedText& cache, const QString& text);
    // The UTF-8 of a worked-out value; false when it holds "%" or cannot be encoded as it is.
    bool encodeValue(QByteArray& into, const QString& text);
    bool readsContent(QByteArrayView extension);
    // The name in the case style; no value where the general expansion must convert it.
    std::optional<QByteArrayView> casedName(QByteArrayView name, CaseStyle style);

    QString m_source;
    bool m_parsed = false;
    bool m_compiled = false;
    QByteArray m_literals;
    std::vector<Segment> m_segments;
    quint32 m_used = 0; // a bit for every field used

    FormatCache m_fileNumberFormat;
    FormatCache m_filesizeFormat;
    FormatCache m_dateFormat;
    FormatCache m_timeFormat;
    EncodedText m_directory;
    EncodedText m_saveList;
    EncodedText m_theme;
    QByteArray m_lastExtension; // the last extension asked about, and its answer
    bool m_lastExtensionReads = false;
    bool m_lastExtensionAsked = false;
    // Room for the values of one file, reused from file to file.
    QByteArray m_name;
    QByteArray m_casedName;
    QByteArray m_fileNumber;
    QByteArray m_sizes[3];
    QByteArray m_relativePath;
    QByteArray m_nativePath;
    char m_modified[48];
    QByteArray m_date;
    QByteArray m_time;
};

// The escapings that appendEscapedUtf8 writes; compiled templates leave the others to ProcessString.
bool writesEscaping(Escaping escaping);

// Appends UTF-8 text to out as the escaping writes it into a list (escapeValue, for text that is
// valid UTF-8): the same bytes as encoding escapeValue of the decoded text. Only for an escaping
// that writesEscaping() names.
void appendEscapedUtf8(QByteArray& out, QByteArrayView utf8, Escaping escaping);
