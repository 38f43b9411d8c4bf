#pragma once

// The flat look shared by the search, add and project dialogs: labels, check and radio buttons, text
// fields, and the two button roles the dialogs name ("oSaveBtn" for the main action, "BasicBtn" for
// the others). Set once on the dialog; widgets that set their own sheet keep it. The rules live in
// res/style.qss as named sheets.

#include "widgets/dialogex.h"
#include "widgets/dialogtitle.h"
#include "widgets/vxstylesheet.h"

#include <QFont>
#include <QString>
#include <QWidget>

// How a disabled field looks in every form: grey text on the grey of read-only fields, so that a field
// the device does not offer never looks editable. A page with a sheet of its own appends it (a widget's
// own sheet wins over its dialog's).
inline QString vxDisabledStyleSheet()
{
    return namedStyleSheet(QStringLiteral("disabledFields"));
}

inline QString vxFormStyleSheet()
{
    return vxDisabledStyleSheet() + namedStyleSheet(QStringLiteral("form"));
}

// Gives a widget and every child it has at the time of the call the forms' 12-pixel font, except the
// children of skip (and skip itself). A page with a style sheet of its own, built inside a styled
// dialog, calls it for itself: it does not pass the dialog's font on to its children. A widget that
// shows 12 pixels already (made under a parent that has the font, or given it by an earlier call) is
// left alone: setting its font again would restyle it and its children, and rebuild a list box's
// drop-down, for the same look.
inline void applyVxFormFont(QWidget *widget, QWidget *skip = nullptr)
{
    const auto give = [](QWidget *target) {
        if (target->font().pixelSize() == 12)
            return;
        QFont font = target->font();
        font.setPixelSize(12);
        target->setFont(font);
    };
    give(widget);
    for (QWidget *child : widget->findChildren<QWidget *>()) {
        if (skip && (child == skip || skip->isAncestorOf(child)))
            continue;
        give(child);
    }
}

// The forms are laid out for a 12-pixel interface font. The dialog and every child it has at the time
// of the call take it (a child with its own sheet would not inherit it), except the title bar, which
// keeps its own; the dialog gets the shared sheet with its own extra rules appended. This form serves
// dialogs that carry a title bar of their own rather than DialogEx's.
inline void applyVxFormLook(QWidget *dialog, QWidget *title, const QString &extraRules = QString())
{
    applyVxFormFont(dialog, title);
    dialog->setStyleSheet(vxFormStyleSheet() + extraRules);
}

inline void applyVxFormLook(DialogEx *dialog, const QString &extraRules = QString())
{
    applyVxFormLook(dialog, dialog->titleBar(), extraRules);
}
