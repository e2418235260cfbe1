#pragma once
// The device-table library, loaded once per process on the first acquisition and unloaded after
// the last release. Acquiring throws HException when the library or its entry cannot be found.
class DeviceTable;

DeviceTable* acquireDeviceTable();
void releaseDeviceTable();

// Where the library is looked for, before macro expansion.
extern const char* const kDeviceTableLibraryPath;
