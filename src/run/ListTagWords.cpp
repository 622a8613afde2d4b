// The templates of a list, searched for words that look like tags but are none.

#include "ListTagWords.h"

#include "tags/TagExpander.h"
#include "tags/TagWords.h"

QStringList listWordsThatAreNoTag(ListInputs& inputs)
{
    const RunValues& values = inputs.values();
    QStringList templates;
    if (values.insertHeader.on())
        templates << inputs.storedHeader();
    templates << values.folderHeader << values.bodyTemplate << values.folderFooter;
    if (values.insertFooter.on())
        templates << inputs.storedFooter();
    QStringList words;
    for (const QString& text : templates)
        for (const QString& word : wordsThatAreNoTag(withFindReplacePairs(text, values)))
            if (!words.contains(word))
                words << word;
    return words;
}
