#pragma once

// Fixed identity of this build: the version text shown when the product data names none, the internal
// version code (its part after the last "V" is the dotted version the update check sends) and the build
// date. Product data (`version`, `inversion`) overrides the first two where the dialogs read them.

#include <QDate>
#include <QString>

namespace VxBuild {

// Shown by the about dialog when the product data has no `version`.
QString versionText();
// The build's own internal version code.
QString internalVersion();
// The fixed date of this build.
QDate buildDate();

// The part of an internal version code after its last "V" (the whole code when it has none).
QString dottedVersion(const QString &internalCode);

// Software identity of the tool towards the update service.
QString softwareType(); // "vantix2.0", the `sn` of the tool's Update request
QString productId();    // "VANTIX_3.0_MAC", the `dt` of that request and the report's `jn`

} // namespace VxBuild
