/*
 * Makes the marker and heading labels of a page section; the parent owns them, and the caller
 * still places them in its layout.
 */
#include "shell/vx_sysConfigSection.h"

#include <QLabel>

QLabel *makeSectionMarker(QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QStringLiteral("labHint"));
    label->setFixedSize(4, 14);
    return label;
}

QLabel *makeSectionHeading(QWidget *parent, const QString &text, const QString &objectName)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(objectName);
    label->setFixedHeight(24);
    return label;
}
