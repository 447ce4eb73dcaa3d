// The automation server on the session bus: one object whose methods are
// the table of editors/oleapp, answered as (status, value) pairs, the
// OnFinish signal, single use by the first caller, and the activation file
// that lets the bus start the program.
#pragma once
#include <QString>
#include <QVariant>

#include "editors/oleapp.h"

inline constexpr char OLE_SERVICE[] = "org.nuvra.NuvraOLEApp";
inline constexpr char OLE_PATH[] = "/NuvraOLEApp";
inline constexpr char OLE_INTERFACE[] = "org.nuvra.INuvraOLEApp";

// Serves the object on the session bus and takes the well-known name; false
// (after a message on the error stream) when the bus or the name cannot be
// had.
bool ole_start();
// Writes (install) or removes the activation file in the user's bus
// services folder; false when it cannot be written or removed.
bool ole_register(bool install);
// The activation file's path and its text for the program at exe.
QString ole_service_path();
QString ole_service_text(const QString &exe);
// The interface's introspection: the methods in dispatch-id order, each
// annotated with its id, and the signal.
QString ole_introspection();
// A value as it goes out in the reply's variant (engine text converted).
QVariant ole_to_bus(const OleValue &value);
