// The handle table of the windows: the console layer and the engine keep
// uint32_t ids, never pointers; an id whose object is gone reads as none.
#pragma once
#include <QObject>
#include <QWidget>

#include "w/uibackend.h"

// The id of obj, given on first sight and kept while it lives.
UiId handle_of(QObject *obj);
QObject *handle_object(UiId id);
QWidget *handle_widget(UiId id);
// Forgets every entry (the end of the run).
void handles_clear();
