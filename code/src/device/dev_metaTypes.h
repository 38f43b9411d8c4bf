#pragma once

// Registers the device beans with Qt's meta-type system under the names that queued signals use
// ("CUIDeviceBean&", "QList<CUIDeviceBean>&", ...). Called once at start-up; safe to call again.
void registerDeviceMetaTypes();
