// What the tests under a window manager (run by with_openbox.sh) read of
// the X server: the X utilities' reports and the manager's frames.
#pragma once
#include <QElapsedTimer>
#include <QProcess>
#include <QRect>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QtTest>
#include <functional>
#include <vector>

// Whether a tool of the X utilities ran and ended with status 0; what it
// printed in *out.
inline bool x_run(const QString &program, const QStringList &args, QString *out = nullptr) {
  QProcess p;
  p.start(program, args);
  if (!p.waitForFinished(10000)) {
    p.kill();
    p.waitForFinished();
    return false;
  }
  if (out) *out = QString::fromLocal8Bit(p.readAllStandardOutput());
  return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// What a tool of the X utilities prints; empty when it fails.
inline QString x_tool(const QString &program, const QStringList &args) {
  QString out;
  return x_run(program, args, &out) ? out : QString();
}

// The number after a label of xwininfo's report ("Width: 577"), -1 without it.
inline long long field(const QString &report, const QString &label) {
  const QRegularExpression re(QRegularExpression::escape(label) + R"(:\s*(-?(?:0x)?[0-9a-fA-F]+))");
  const QRegularExpressionMatch m = re.match(report);
  if (!m.hasMatch()) return -1;
  bool ok = false;
  const long long v = m.captured(1).toLongLong(&ok, 0);
  return ok ? v : -1;
}

// The window manager's frame around a top-level window as the X server
// lists it: the window's ancestor just below the root.  Invalid while the
// window is not framed.
inline QRect wm_frame(WId client) {
  WId w = client;
  for (int depth = 0; depth < 8; ++depth) {
    const QString tree = x_tool("xwininfo", {"-tree", "-id", QString::number(w)});
    const long long root = field(tree, "Root window id"), parent = field(tree, "Parent window id");
    if (root <= 0 || parent <= 0) return {};
    if (parent == root) break;
    w = (WId)parent;
  }
  if (w == client) return {};
  const QString info = x_tool("xwininfo", {"-id", QString::number(w)});
  const long long x = field(info, "Absolute upper-left X"), y = field(info, "Absolute upper-left Y");
  const long long cx = field(info, "Width"), cy = field(info, "Height");
  return cx > 0 && cy > 0 ? QRect((int)x, (int)y, (int)cx, (int)cy) : QRect();
}

// The window ids of a window property ("NAME(WINDOW): window id # 0x..., ...").
inline std::vector<WId> window_ids(const QStringList &where, const char *property) {
  std::vector<WId> out;
  const QString text = x_tool("xprop", where + QStringList{property});
  const qsizetype hash = text.indexOf('#');
  if (hash < 0) return out;
  for (const QString &part : text.mid(hash + 1).split(',', Qt::SkipEmptyParts)) {
    bool ok = false;
    const WId id = part.trimmed().toULongLong(&ok, 16);
    if (ok) out.push_back(id);
  }
  return out;
}

// Turns the events until the condition holds; false when it does not
// within the time.
inline bool wait_until(const std::function<bool()> &cond, int ms = 20000) {
  QElapsedTimer t;
  t.start();
  while (!cond()) {
    if (t.elapsed() > ms) return false;
    QTest::qWait(25);
  }
  return true;
}

// ---- real input: what xdotool sends through the X server's test
// extension, as a user's keyboard and mouse would -----------------------------

// Keys pressed and released on the window that has the X focus, in
// xdotool's names ("F5", "ctrl+F4", "Return", "Escape").
inline bool x_key(const QString &keys) { return x_run("xdotool", {"key", "--clearmodifiers", keys}); }

// The pointer moved to a point of the screen and the left button clicked there.
inline bool x_click(QPoint global) {
  return x_run("xdotool", {"mousemove", QString::number(global.x()), QString::number(global.y()), "click", "1"});
}

// The left button clicked at the centre of a widget, the point given in
// its top-level window's own coordinates: right where the window stands
// even while the toolkit has not yet heard where the manager put it.
inline bool x_click_in(QWidget *w) {
  QWidget *top = w->window();
  const QPoint at = w->mapTo(top, w->rect().center());
  return x_run("xdotool", {"mousemove", "--window", QString::number(top->winId()), QString::number(at.x()),
                           QString::number(at.y()), "click", "1"});
}

// The window the manager made active, 0 for none.
inline WId wm_active() {
  const std::vector<WId> w = window_ids({"-root"}, "_NET_ACTIVE_WINDOW");
  return w.empty() ? 0 : w.front();
}

// The window manager asked to activate the window (as a click on it or the
// task bar would), then waited for it to name the window active.
inline bool x_activate(WId w, int ms = 10000) {
  if (!x_run("xdotool", {"windowactivate", QString::number(w)})) return false;
  return wait_until([w] { return wm_active() == w; }, ms);
}

// Whether the X server shows the window (mapped, with its ancestors).
inline bool x_viewable(WId w) {
  return x_tool("xwininfo", {"-id", QString::number(w)}).contains("Map State: IsViewable");
}

// The window manager's state of a top-level window ("Normal", "Iconic"),
// empty while it has none.
inline QString wm_state(WId w) {
  const QString out = x_tool("xprop", {"-id", QString::number(w), "WM_STATE"});
  const QRegularExpressionMatch m = QRegularExpression(R"(window state:\s*(\w+))").match(out);
  return m.hasMatch() ? m.captured(1) : QString();
}

// The window's title as the window manager reads it (_NET_WM_NAME).
inline QString x_title(WId w) {
  const QString out = x_tool("xprop", {"-id", QString::number(w), "-notype", "_NET_WM_NAME"});
  const qsizetype q = out.indexOf('"');
  return q < 0 ? QString() : out.mid(q + 1, out.lastIndexOf('"') - q - 1);
}

// The window the manager keeps this one over (WM_TRANSIENT_FOR), 0 without.
inline WId x_transient_for(WId w) {
  const std::vector<WId> v = window_ids({"-id", QString::number(w)}, "WM_TRANSIENT_FOR");
  return v.empty() ? 0 : v.front();
}
