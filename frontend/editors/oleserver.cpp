// The bus side of the automation server: converts each call's arguments to
// engine text and numbers, runs the method of the table on the main thread,
// and answers (status, value).  The first caller owns the object; the name
// is then given up, so the next client starts a process of its own.
#include "frontend/editors/oleserver.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QThread>
#include <cstdio>

#include "frontend/shell/textcodec.h"

namespace {

// Bus types of the interface's arguments.
const char *bus_type(char c) {
  // Introspection and the signature check both use this mapping, so the types advertised are the
  // types accepted. A new code needs a case here and in the switch of answer(), whose fallback is
  // int, not double.
  switch (c) {
    case 's': return "s";
    case 'i': return "i";
    case 'u': return "u";
    case 'q': return "q";
    default: return "d";
  }
}

// Serves a single path without exported slots: handleMessage moves a call to this object's thread,
// answer checks and runs it, admit ties the object to one client, and send_finish reports back to
// that client.
class OleObject : public QDBusVirtualObject {
 public:
  QString introspect(const QString &path) const override {
    return path == QLatin1String(OLE_PATH) ? ole_introspection() : QString();
  }

  bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override {
    if (message.type() != QDBusMessage::MethodCallMessage) return false;
    // D-Bus lets a caller leave the interface out; such a call is matched by its method name
    // alone. Returning false tells Qt that the call was not handled here.
    if (!message.interface().isEmpty() && message.interface() != QLatin1String(OLE_INTERFACE))
      return false;
    // Every method runs where the engine runs; a call delivered elsewhere
    // waits for the main thread's next pump.
    if (QThread::currentThread() != thread()) {
      // The lambda copies the message and the connection, since the references end with this call.
      // True is returned before the method has run; the reply follows from answer().
      QMetaObject::invokeMethod(
          this, [this, message, connection] { answer(message, connection); }, Qt::QueuedConnection);
      return true;
    }
    answer(message, connection);
    return true;
  }

  void send_finish(int no_command) {
    // Until a first valid call there is no owner and the signal is broadcast; afterwards it is
    // addressed to the owner alone.
    QDBusMessage signal =
        owner_.isEmpty()
            ? QDBusMessage::createSignal(OLE_PATH, OLE_INTERFACE, "OnFinish")
            : QDBusMessage::createTargetedSignal(owner_, OLE_PATH, OLE_INTERFACE, "OnFinish");
    signal << no_command;
    QDBusConnection::sessionBus().send(signal);
  }

 private:
  QString owner_;
  QDBusServiceWatcher *watcher_ = nullptr;

  // The first caller becomes the owner; its leaving the bus ends the
  // process as the final release of the object does.
  bool admit(const QDBusMessage &message, QDBusConnection connection) {
    if (owner_.isEmpty()) {
      // For a received message, service() is the sender's unique bus name, so the same program on
      // a new connection counts as another client.
      owner_ = message.service();
      if (QDBusConnectionInterface *bus = connection.interface())
        bus->unregisterService(OLE_SERVICE);
      // The unique name vanishes when the client disconnects or dies, so a crash of the owner also
      // leads to ole_release().
      watcher_ = new QDBusServiceWatcher(owner_, connection,
                                         QDBusServiceWatcher::WatchForUnregistration, this);
      QObject::connect(watcher_, &QDBusServiceWatcher::serviceUnregistered, [] { ole_release(); });
      return true;
    }
    return message.service() == owner_;
  }

  void answer(const QDBusMessage &message, QDBusConnection connection) {
    const OleMethod *method = nullptr;
    for (const OleMethod &m : ole_methods)
      if (message.member() == QLatin1String(m.name)) method = &m;
    if (!method) {
      connection.send(
          message.createErrorReply(QDBusError::UnknownMethod, "no method " + message.member()));
      return;
    }
    // The match is exact, with no conversion between number types: a method with args "sd" refuses
    // a call of signature "si".
    QString signature;
    for (const char *c = method->args; *c; ++c) signature += bus_type(*c);
    if (message.signature() != signature) {
      connection.send(message.createErrorReply(QDBusError::InvalidArgs,
                                               message.member() + " takes (" + signature + ")"));
      return;
    }
    // Admission comes after the name and signature checks, so a mistyped call neither claims the
    // object nor gives up the well-known name.
    if (!admit(message, connection)) {
      connection.send(message.createErrorReply(QDBusError::AccessDenied,
                                               "the automation object has another owner"));
      return;
    }
    const QList<QVariant> in = message.arguments();
    OleArg args[4];
    for (int i = 0; i < in.size() && i < 4; ++i) {
      switch (method->args[i]) {
        case 's': args[i].s = text_from_qstring(in[i].toString()); break;
        case 'd': args[i].d = in[i].toDouble(); break;
        case 'u': args[i].n = in[i].toUInt(); break;
        case 'q': args[i].n = in[i].value<ushort>(); break;
        default: args[i].n = in[i].toInt(); break;
      }
    }
    const OleReply reply = method->call(args);
    QDBusMessage out = message.createReply();
    // The value travels inside a D-Bus variant, so the reply's signature stays the same whatever
    // type the method returns.
    out << reply.status << QVariant::fromValue(QDBusVariant(ole_to_bus(reply.value)));
    connection.send(out);
  }
};

OleObject *server = nullptr;

void finish_signal(int no_command) {
  if (server) server->send_finish(no_command);
}

template <class T>
QVariantList wrapped(const std::vector<T> &items) {
  QVariantList list;
  list.reserve((qsizetype)items.size());
  for (const T &x : items) list << QVariant::fromValue(x);
  return list;
}

}  // namespace

// Arrays leave in one of two forms: typed (ad, as, ay, ai) or, with wrapped set, as av with a
// variant for each element.
QVariant ole_to_bus(const OleValue &v) {
  switch (v.kind) {
    case OLE_STR: return text_to_qstring(v.s);
    case OLE_DBL: return v.d;
    case OLE_I32: return v.i;
    // The cast makes this a D-Bus byte; a plain int would go out as i. Only the low 8 bits
    // survive, so 300 would become 44.
    case OLE_U8: return QVariant::fromValue((uchar)v.i);
    case OLE_BOOL: return v.i != 0;
    case OLE_ARR_DBL:
      if (v.wrapped) return wrapped(v.dv);
      return QVariant::fromValue(QList<double>(v.dv.begin(), v.dv.end()));
    case OLE_ARR_STR: {
      QStringList texts;
      for (const std::string &s : v.sv) texts << text_to_qstring(s);
      if (!v.wrapped) return texts;
      QVariantList list;
      for (const QString &s : texts) list << s;
      return list;
    }
    case OLE_ARR_U8:
      if (v.wrapped) return wrapped(v.bv);
      return QByteArray(reinterpret_cast<const char *>(v.bv.data()), (qsizetype)v.bv.size());
    case OLE_ARR_I32:
      if (v.wrapped) return wrapped(v.iv);
      return QVariant::fromValue(QList<int>(v.iv.begin(), v.iv.end()));
    case OLE_ARR_VAR: {
      QVariantList list;
      // Items go through this same function again, so nested arrays follow the same rules.
      for (const OleValue &item : v.items)
        list << QVariant::fromValue(QDBusVariant(ole_to_bus(item)));
      return list;
    }
    default: return QVariantList();  // NULL and nothing: an empty av
  }
}

QString ole_introspection() {
  QString xml = QString("  <interface name=\"%1\">\n").arg(OLE_INTERFACE);
  for (int k = 0; k < OLE_METHOD_COUNT; ++k) {
    const OleMethod &m = ole_methods[k];
    xml += QString("    <method name=\"%1\">\n").arg(m.name);
    const QStringList names = QString(m.arg_names).split(' ', Qt::SkipEmptyParts);
    // Names are matched by position. An argument without one is named by its index: with arg_names
    // "a b", a third argument becomes arg2.
    for (int i = 0; m.args[i]; ++i)
      xml += QString("      <arg name=\"%1\" type=\"%2\" direction=\"in\"/>\n")
                 .arg(i < names.size() ? names[i] : QString("arg%1").arg(i), bus_type(m.args[i]));
    xml +=
        "      <arg name=\"status\" type=\"i\" direction=\"out\"/>\n"
        "      <arg name=\"value\" type=\"v\" direction=\"out\"/>\n";
    // The id is the table position plus one, so reordering the first OLE_DISPATCH_COUNT entries
    // changes the published ids. Later entries carry no id.
    if (k < OLE_DISPATCH_COUNT)
      xml += QString("      <annotation name=\"org.nuvra.DispId\" value=\"%1\"/>\n").arg(k + 1);
    xml += "    </method>\n";
  }
  xml +=
      "    <signal name=\"OnFinish\">\n"
      "      <arg name=\"noCommand\" type=\"i\"/>\n"
      "      <annotation name=\"org.nuvra.DispId\" value=\"1\"/>\n"
      "    </signal>\n"
      "  </interface>\n";
  return xml;
}

bool ole_start() {
  // These are the list types that ole_to_bus hands over for unwrapped double and int arrays.
  qDBusRegisterMetaType<QList<double>>();
  qDBusRegisterMetaType<QList<int>>();
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) {
    std::fprintf(stderr, "wnuvra: no session bus: %s\n", qPrintable(bus.lastError().message()));
    return false;
  }
  server = new OleObject;
  server->setParent(QCoreApplication::instance());
  // The object goes first: a client waiting for the name may call as soon as it appears and must
  // then find the object there.
  if (!bus.registerVirtualObject(OLE_PATH, server) || !bus.registerService(OLE_SERVICE)) {
    std::fprintf(stderr, "wnuvra: cannot serve %s on the session bus\n", OLE_SERVICE);
    return false;
  }
  ole_on_finish = finish_signal;
  return true;
}

QString ole_service_path() {
  QString data = qEnvironmentVariable("XDG_DATA_HOME");
  if (data.isEmpty()) data = QDir::homePath() + "/.local/share";
  return data + "/dbus-1/services/" + OLE_SERVICE + ".service";
}

QString ole_service_text(const QString &exe) {
  // The bus splits Exec= as a shell would: a path with blanks or quotes is
  // single-quoted, a single quote in it closed, escaped and reopened.
  QString path = exe;
  // For example, /opt/my app/run becomes '/opt/my app/run', while a path made only of the listed
  // characters stays unquoted.
  if (path.contains(QRegularExpression("[^A-Za-z0-9_./+-]")))
    path = "'" + path.replace("'", "'\\''") + "'";
  // One arg() call fills both places, so a %1 inside the path is not taken for a placeholder.
  return QString("[D-BUS Service]\nName=%1\nExec=%2 -Automation\n").arg(OLE_SERVICE, path);
}

bool ole_register(bool install) {
  const QString path = ole_service_path();
  // Removing a file that is not there counts as success.
  if (!install) return !QFile::exists(path) || QFile::remove(path);
  if (!QDir().mkpath(QFileInfo(path).path())) return false;
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
  const QByteArray text = ole_service_text(QCoreApplication::applicationFilePath()).toUtf8();
  // write() may only fill QFile's buffer, so a full disk may not show until the flush.
  return f.write(text) == text.size() && f.flush();
}
