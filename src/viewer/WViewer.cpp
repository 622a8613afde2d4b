// Placeholder: the list viewer.
#include "WViewer.h"

#include <QPlainTextEdit>
#include <QPointer>

namespace {
QPointer<WViewer> theViewer;
}

WViewer* WViewer::instance()
{
    return theViewer.data();
}

WViewer* WViewer::ViewText(const ProgramFolder& folder, const QString&)
{
    if (!theViewer)
        theViewer = new WViewer(folder);
    return theViewer;
}

WViewer::WViewer(const ProgramFolder&, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("wViewer"));
    txtView = new QPlainTextEdit(this);
    txtView->setObjectName(QStringLiteral("txtView"));
}

WViewer::~WViewer() = default;
