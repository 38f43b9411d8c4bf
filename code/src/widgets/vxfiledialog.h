#pragma once

// The save-file and open-file questions of the pages, with the test seam the program's modal questions share: while a
// hook is set it answers in place of the dialog (an empty answer is a cancel).

#include <QString>

#include <functional>

class QWidget;

class CVXFileDialog
{
public:
    using Hook = std::function<QString(const QString &caption, const QString &proposed, const QString &filter)>;

    static void setHook(Hook hook);
    static QString getSaveFileName(QWidget *parent, const QString &caption, const QString &proposed,
                                   const QString &filter);
    // The hook answers this one too, with the start folder in place of the proposed name.
    static QString getOpenFileName(QWidget *parent, const QString &caption, const QString &folder,
                                   const QString &filter);
};
