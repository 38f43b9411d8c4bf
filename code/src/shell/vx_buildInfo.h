#pragma once

// Identity of this build: the version text shown when the product data names none, the internal version
// code (platform, release and the build's date; its part after the last "V" is the dotted version the
// update check sends) and the date the build was made. Product data (`version`, `inversion`) overrides
// the first two where the dialogs read them.

#include <QDate>
#include <QString>

namespace VxBuild {

// Shown by the about dialog when the product data has no `version`.
QString versionText();
// The build's own internal version code, "VANTIX_LINUX_V<release>.<yyMMdd of the build date>".
QString internalVersion();
// The date this build was made (when its tree was configured).
QDate buildDate();

// The part of an internal version code after its last "V" (the whole code when it has none).
QString dottedVersion(const QString &internalCode);

// Software identity of the tool towards the update service.
QString softwareType(); // "vantix2.0", the `sn` of the tool's Update request
QString productId();    // "VANTIX_3.0_MAC", the `dt` of that request and the report's `jn`

} // namespace VxBuild
