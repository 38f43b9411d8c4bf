#pragma once

// The platform's file and folder dialogs as the program asks them, with one test seam for all of
// them: while a hook is set it answers in place of the dialog, and an empty answer is a cancel. Pages
// and dialogs that choose files ask through here rather than keeping a seam of their own.

#include <QString>

#include <functional>

class QWidget;

class CVXFileDialog
{
public:
    enum Kind
    {
        OpenFile,
        SaveFile,
        Folder
    };

    // The chosen path, or an empty text when the user cancelled. start is the folder (or proposed
    // file) the dialog opens at; filter is ignored for folders.
    static QString ask(QWidget *parent, Kind kind, const QString &caption, const QString &start,
                       const QString &filter = QString());

    // The save and the open question by themselves: ask() with SaveFile (proposed file) or OpenFile
    // (start folder).
    static QString getSaveFileName(QWidget *parent, const QString &caption, const QString &proposed,
                                   const QString &filter);
    static QString getOpenFileName(QWidget *parent, const QString &caption, const QString &folder,
                                   const QString &filter);

    using Hook = std::function<QString(Kind kind, const QString &caption, const QString &start, const QString &filter)>;
    static void setHook(Hook hook);
};
