#pragma once
// What a walk leaves out while it reads a folder: names to exclude, file names to include,
// hidden names, folders deeper than a limit, and files outside a size or a modification range.
// Patterns are only ever matched, with "*" and "?" as their one special meaning. The texts come
// as typed; an empty text sets no limit, so the designed values leave every file in.

#include "listing/NamePattern.h"

#include <QString>
#include <optional>
#include <vector>

struct ListingFilterTexts {
    QString exclude = {}; // ";"-separated; a pattern holding "/" is matched against the path below the row
    QString include = {}; // ";"-separated file-name patterns
    bool skipHidden = false;
    QString depth = {};    // levels below a row, "0" or empty for all
    QString sizeFrom = {}; // bytes, or with K, M, G
    QString sizeTo = {};
    QString modifiedFrom = {}; // yyyy-mm-dd, or a number of days back
    QString modifiedTo = {};

    bool operator==(const ListingFilterTexts&) const = default;
};

class ListingFilter {
public:
    ListingFilter() = default;
    // now: the moment "days back" count from, in milliseconds since the epoch.
    ListingFilter(const ListingFilterTexts& texts, qint64 now);

    const ListingFilterTexts& texts() const { return m_texts; }
    // Nothing is left out.
    bool isEmpty() const { return m_empty; }
    // The sizes or dates decide: files are measured before they are counted.
    bool needsFacts() const { return m_minSize || m_maxSize || m_modifiedFrom || m_modifiedTo; }
    // 0 for no limit.
    int depth() const { return m_depth; }

    // name: the entry's name; below: its path below the row's folder ("sub/name").
    bool leavesOutFolder(QByteArrayView name, QByteArrayView below) const;
    bool leavesOutFile(QByteArrayView name, QByteArrayView below) const;
    // size: bytes, or -1 when the file could not be measured; modified in nanoseconds.
    bool leavesOutFacts(qint64 size, qint64 modified) const;

    // Why a text cannot be a limit of its kind, or the empty text where it can.
    static QString sizeError(const QString& text);
    static QString dateError(const QString& text);
    static QString depthError(const QString& text);
    // The bytes a size text names ("1.5M"), or no value for an empty or wrong text.
    static std::optional<qint64> sizeOf(const QString& text);

private:
    struct Pattern {
        NamePattern pattern;
        bool onPath;      // holds "/": matched against the path below the row
        bool foldersOnly; // written with a trailing "/"
    };
    bool excluded(QByteArrayView name, QByteArrayView below, bool folder) const;

    ListingFilterTexts m_texts;
    bool m_empty = true;
    std::vector<Pattern> m_exclude;
    std::vector<NamePattern> m_include;
    int m_depth = 0;
    std::optional<qint64> m_minSize;
    std::optional<qint64> m_maxSize;
    std::optional<qint64> m_modifiedFrom; // nanoseconds since the epoch
    std::optional<qint64> m_modifiedTo;
};
