#include "interaction.h"

#include "qtinteraction.h"

namespace Brellin {

Interaction::~Interaction() = default;

namespace {
Interaction *g_installed = nullptr;
}

Interaction &interaction()
{
    static QtInteraction qt;
    return g_installed ? *g_installed : qt;
}

void setInteraction(Interaction *installed)
{
    g_installed = installed;
}

MessageAnswer showMessage(QWidget *parent, const QString &text, const QString &title)
{
    MessageRequest request;
    request.text = text;
    request.title = title;
    return interaction().message(parent, request);
}

bool confirm(QWidget *parent, const QString &text, const QString &title)
{
    MessageRequest request;
    request.text = text;
    request.title = title;
    request.buttons = MessageButtons::YesNo;
    request.icon = MessageIcon::Warning;
    request.defaultButton = 1;
    return interaction().message(parent, request) == MessageAnswer::Yes;
}

} // namespace Brellin
