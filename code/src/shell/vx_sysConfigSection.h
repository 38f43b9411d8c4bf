#pragma once

// The opening row of a section on a system-configuration page: a short bar and a title, both styled
// by the dialog's sheet through their object names.

#include <QString>

class QLabel;
class QWidget;

QLabel *makeSectionMarker(QWidget *parent);
QLabel *makeSectionHeading(QWidget *parent, const QString &text,
                           const QString &objectName = QStringLiteral("labNumHint"));
