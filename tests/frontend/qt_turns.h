// A dialog shown through the engine's wait over the fake back end waits in
// the fake's turns, which run no window events of their own: these turns
// run Qt's wait instead, one event at a time, until done holds, so that a
// test's timers reach the dialog.
#pragma once
#include <QCoreApplication>
#include <functional>

#include "w/uifake.h"

inline void qt_turns_until(std::function<bool()> done) {
  ui_fake().turns.push_back([done] {
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    if (!done()) qt_turns_until(done);
  });
}
