#pragma once

// The application style sheet (res/style.qss) is a template: Qt style sheets have no variables, so the
// colours that recur are named once at its top, in lines of the form
//     @define brand #438DE0
// and used below as @brand@. The program, the tools and the tests that want the program's looks load
// it through readApplicationStyleSheet, which drops the definition lines and puts each value in place.

#include <QString>
#include <QStringList>
#include <QVariant>

// The template with every @name@ replaced by the value its "@define name value" line gives; the
// definition lines and the named sheets (namedStyleSheet) are removed. A use of a name that is never defined, or a name
// defined twice, is added to problems (when given) and left as written.
QString expandStyleSheetTemplate(const QString &sheetTemplate, QStringList *problems = nullptr);

// A widget's own sheet written with the application sheet's colour names (@brand@), for the few looks
// that must stay on the widget: a sheet set on a dialog outranks the application sheet for the widgets
// inside it, whatever the selectors, so a state colour of a label in such a dialog is set on the label.
// The names are those of the sheet the program loaded, else of the copy built into the program.
QString styleSheetWithNamedColours(const QString &sheetTemplate);

// The sheet kept in the template between "@sheet name" and "@end" (lines of their own), with its
// colour names put in place; empty, and logged, when there is none of that name. These blocks are not
// part of the application sheet: they serve the dialogs and pages that set a shared look on themselves
// (the forms' look), whose rules must outrank the application sheet inside them as they always did.
QString namedStyleSheet(const QString &name);

// Reads the style sheet template at path (up to the first NUL byte, as an editor may leave padding)
// and expands it; empty when the file cannot be read. Problems are logged.
QString readApplicationStyleSheet(const QString &path);

class QWidget;

// Sets a dynamic property that the application style sheet selects on (QLabel[state="error"]) and has
// the widget and its children take the matching rules at once: Qt does not look at the sheet again when
// a property changes by itself.
void setStyleState(QWidget *widget, const char *property, const QVariant &value);

// Polishes a widget tree while the window's loop runs, a slice of at most about sliceMs at a time,
// children before their parents. Left alone, a new window is polished whole at the first turn of the loop
// after it was made (each widget asks for it when made, the window first, and a polish takes every child
// along), hidden pages of a stack included, in one go; this takes those requests back and spreads the
// work out, for a window that is made and then waits for something (a device read) before it shows. The
// widgets are those of the tree at the call; one made later is polished as before, one deleted meanwhile
// is skipped, and the slices stop with the root. The slicer is a child of root named "vxSlicedPolish".
void polishInSlices(QWidget *root, int sliceMs = 4);

// Polishes now every widget of the tree that is not polished yet. QWidget::ensurePolished() on a polished
// widget returns at once, leaving children added to it since (a page made after its window) unpolished.
void polishWhole(QWidget *root);
