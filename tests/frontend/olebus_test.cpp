// The automation server on a private session bus: the first call starts
// wnuvra through its activation file, the introspection lists the methods
// in dispatch-id order, replies are (status, value), OnFinish follows a
// wait, text crosses as UTF-8, the cell operations answer by number and
// by name, another connection is refused, a second
// client gets a process of its own, and the owner's leaving ends the
// process with status 0.  The registration switches write and remove the
// activation file.
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusVariant>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// SERVICE is the name that activates a process. Once that process has answered, the tests address
// it by its unique bus name instead, because it gives SERVICE up and a further call there would
// start another process.
const char *const SERVICE = "org.nuvra.NuvraOLEApp";
const char *const PATH = "/NuvraOLEApp";
const char *const IFACE = "org.nuvra.INuvraOLEApp";

// A function and not a constant, because applicationDirPath() needs the application object, which
// does not exist yet while statics are initialised. The program is expected in the same directory
// as the test binary.
QString wnuvra() { return QCoreApplication::applicationDirPath() + "/wnuvra"; }

// Waits, a bounded number of short turns of the event loop (never a time
// asserted), until test holds.
template <class F>
bool eventually(F test) {
  // At most 3000 turns of 10 ms, so about 30 seconds plus the time test itself takes. The waits
  // run the event loop, which is what delivers bus signals and process output. The condition is
  // evaluated once more for the return value, so one that holds at once still runs twice and must
  // stand being repeated.
  for (int i = 0; i < 3000 && !test(); ++i) QTest::qWait(10);
  return test();
}

}  // namespace

// The private slots run in the order they are declared and build on each other: the bus address,
// the first server, its dataset and the OnFinish count carry over from one to the next. The slot
// that disconnects "first" ends that server, so a new test that calls first_owner has to stand
// before it.
class OleBusTest : public QObject {
  Q_OBJECT
 public:
  // Holds the wrapper, the bus configuration, the activation files, the preferences and the
  // recorded exits. It is declared before daemon, so it is destroyed, and its directory removed,
  // after daemon.
  QTemporaryDir dir;
  QProcess daemon;
  QString address;
  // Counts over the whole run and is not reset between tests, so a wait compares it with the
  // running total: 1 after the first OnFinish, 2 after the second.
  int finishes = 0;
  QList<int> finish_args;

 public slots:
  // A public slot, since Qt Test runs private slots as test functions. The int parameter has to
  // match the signal's D-Bus signature for the connection to be made.
  void onFinish(int no_command) {
    ++finishes;
    finish_args << no_command;
  }

 private:
  // Blocks without running the event loop, so a signal sent meanwhile reaches its slot only in a
  // later wait. The limit of 60 seconds leaves room for a call that first has to start the
  // program.
  QDBusMessage call(QDBusConnection bus, const QString &dest, const QString &method,
                    const QVariantList &args = {}) {
    QDBusMessage m = QDBusMessage::createMethodCall(dest, PATH, IFACE, method);
    m.setArguments(args);
    return bus.call(m, QDBus::Block, 60000);
  }
  // An absent or non-numeric first argument also reads as 0, so a test that must tell a reply from
  // an error checks type() as well.
  static int status(const QDBusMessage &r) { return r.arguments().value(0).toInt(); }
  // The second argument travels as a D-Bus variant and is unwrapped here. An array comes out as a
  // QDBusArgument that the caller still has to extract.
  static QVariant value(const QDBusMessage &r) {
    return r.arguments().value(1).value<QDBusVariant>().variant();
  }
  // Asks the bus itself, not the server. 0 means that the name has no owner.
  uint pid_of(QDBusConnection bus, const QString &name) {
    QDBusReply<uint> pid = bus.interface()->servicePid(name);
    return pid.isValid() ? pid.value() : 0;
  }
  // The exit statuses the wrapper recorded: pid to status.
  QMap<uint, int> exits() {
    // The file is read afresh on each call, so the function can be polled. Before the first server
    // ends there is no file and the map is empty.
    QMap<uint, int> m;
    QFile f(dir.filePath("exits"));
    if (f.open(QIODevice::ReadOnly))
      for (const QByteArray &line : f.readAll().split('\n')) {
        const QList<QByteArray> w = line.split(' ');
        // A line "4211 3" becomes 4211 -> 3. The empty piece after the last newline splits into
        // one part and is skipped.
        if (w.size() == 2) m[w[0].toUInt()] = w[1].toInt();
      }
    return m;
  }

  // The unique bus name of the first server, taken from its first reply. It stays empty until
  // firstCallActivatesAndRuns has run, and later tests depend on it.
  QString first_owner;

 private slots:
  void initTestCase() {
    QVERIFY(dir.isValid());
    QDir().mkpath(dir.filePath("services"));
    QDir().mkpath(dir.filePath("prefs"));
    // The wrapper records each server's pid and exit status.
    const QString wrap = dir.filePath("wrap.sh");
    QFile w(wrap);
    QVERIFY(w.open(QIODevice::WriteOnly));
    // The bus hands its address to a program it starts in DBUS_STARTER_ADDRESS, and the server is
    // pointed at that bus. Running it in the background makes its own pid available as $!, the
    // same pid the bus reports for its connection. After wait, $? is the server's exit status, so
    // each server adds one "pid status" line.
    w.write(QString("#!/bin/sh\n"
                    "export DBUS_SESSION_BUS_ADDRESS=\"$DBUS_STARTER_ADDRESS\"\n"
                    "cd '%1'\n"
                    "'%2' -Automation </dev/null >/dev/null 2>&1 &\n"
                    "pid=$!\nwait $pid\necho \"$pid $?\" >> '%1/exits'\n")
                .arg(dir.path(), wnuvra())
                .toUtf8());
    w.close();
    // The bus executes the script directly, so it needs the execute bit.
    QFile::setPermissions(wrap, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QFile service(dir.filePath("services/org.nuvra.NuvraOLEApp.service"));
    QVERIFY(service.open(QIODevice::WriteOnly));
    // Name has to equal the name that clients call, and Exec leads to the wrapper instead of
    // wnuvra so that the exit gets recorded.
    service.write(QString("[D-BUS Service]\nName=%1\nExec=%2\n").arg(SERVICE, wrap).toUtf8());
    service.close();
    QFile conf(dir.filePath("bus.conf"));
    QVERIFY(conf.open(QIODevice::WriteOnly));
    conf.write(QString("<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration "
                       "1.0//EN\" \"http://www.freedesktop.org/standards/dbus/1.0/"
                       "busconfig.dtd\">\n<busconfig><type>session</type>"
                       "<listen>unix:tmpdir=%1</listen><servicedir>%1/services</servicedir>"
                       "<auth>EXTERNAL</auth><policy context=\"default\">"
                       "<allow send_destination=\"*\" eavesdrop=\"true\"/>"
                       "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n")
                   .arg(dir.path())
                   .toUtf8());
    conf.close();
    // Servers started by the bus inherit its environment, so these settings reach wnuvra too: no
    // display is needed, and preferences and data go into the temporary directory.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("NUVRA_PREFS_DIR", dir.filePath("prefs"));
    env.insert("XDG_RUNTIME_DIR", dir.path());
    env.insert("XDG_DATA_HOME", dir.filePath("data"));
    daemon.setProcessEnvironment(env);
    // Without --nofork the daemon could detach, and terminate() in cleanupTestCase would not reach
    // it. The address is printed on standard output, where the next step reads it.
    daemon.start("dbus-daemon",
                 {"--config-file=" + dir.filePath("bus.conf"), "--nofork", "--print-address=1"});
    QVERIFY(daemon.waitForStarted());
    QVERIFY(eventually([&] {
      // Output may come in pieces, so it is gathered until the newline shows that the address is
      // complete. Evaluating this again appends nothing when no more output has come.
      address += QString::fromUtf8(daemon.readAllStandardOutput());
      return address.contains('\n');
    }));
    address = address.trimmed();
  }

  void firstCallActivatesAndRuns() {
    // Qt keeps connections by name. The later tests that ask for "first" get this same connection,
    // and so remain the owner the server accepts.
    QDBusConnection bus = QDBusConnection::connectToBus(address, "first");
    QVERIFY(bus.isConnected());
    // The sender is left empty because the server's unique name is not known before the first
    // reply.
    QVERIFY(bus.connect(QString(), PATH, IFACE, "OnFinish", this, SLOT(onFinish(int))));
    // The first call starts the program and makes this connection its owner;
    // on a loaded machine the engine may still be starting (busy, 170), so
    // the command waits until the program says it is free.
    const QDBusMessage f = call(bus, SERVICE, "UtilIsNuvraFree");
    QCOMPARE(f.type(), QDBusMessage::ReplyMessage);
    QCOMPARE(status(f), 0);
    first_owner = f.service();
    QVERIFY(!first_owner.isEmpty());
    QVERIFY(eventually([&] { return value(call(bus, first_owner, "UtilIsNuvraFree")).toInt() == 1; }));
    const QDBusMessage r = call(bus, first_owner, "DoCommand", {QString("display 1")});
    QCOMPARE(r.type(), QDBusMessage::ReplyMessage);
    // Status tells whether the call itself went through, value is the return code of the command.
    // A failing command therefore shows in value.
    QCOMPARE(status(r), 0);
    QCOMPARE(value(r).toInt(), 0);
    // The process gave up the well-known name: the next client starts anew.
    QVERIFY(eventually([&] { return !bus.interface()->isServiceRegistered(SERVICE).value(); }));
  }

  void introspectionListsTheMethodsInOrder() {
    QDBusConnection bus = QDBusConnection::connectToBus(address, "first");
    QDBusMessage m = QDBusMessage::createMethodCall(
        first_owner, PATH, "org.freedesktop.DBus.Introspectable", "Introspect");
    const QDBusMessage r = bus.call(m);
    const QString xml = r.arguments().value(0).toString();
    QRegularExpression method("<method name=\"(\\w+)\">");
    QStringList names;
    // The XML also describes standard interfaces with methods of their own, so the names are
    // counted from DoCommand onward.
    for (auto it = method.globalMatch(xml); it.hasNext();) names << it.next().captured(1);
    const int start = names.indexOf("DoCommand");
    QVERIFY(start >= 0);
    names = names.mid(start, 51);
    // mid() returns fewer names when the list is too short, so this check must come before the
    // indexing below. Indexes start at 0: names[44] is the 45th method.
    QCOMPARE(names.size(), 51);
    QCOMPARE(names.first(), QString("DoCommand"));
    QCOMPARE(names[9], QString("MatrixData"));
    QCOMPARE(names[44], QString("UtilIsNuvraFree"));
    QCOMPARE(names.last(), QString("UtilNuvraErrorCode"));
    QVERIFY(xml.contains("<signal name=\"OnFinish\">"));
    QVERIFY(xml.contains("name=\"org.nuvra.DispId\" value=\"51\""));
  }

  void queuedCommandThenWaitBringsOnFinish() {
    QDBusConnection bus = QDBusConnection::connectToBus(address, "first");
    QCOMPARE(status(call(bus, first_owner, "DoCommandAsync", {QString("display 2")})), 0);
    QCOMPARE(status(call(bus, first_owner, "UtilIsNuvraFreeEvent")), 0);
    // The signal is delivered by the waits inside eventually, since the blocking calls above do
    // not run the slot.
    QVERIFY(eventually([&] { return finishes == 1; }));
    QCOMPARE(finish_args, QList<int>{1});
    QCOMPARE(value(call(bus, first_owner, "UtilIsNuvraFree")).toInt(), 1);
    // _rc is what the queued capture stored; a failing DoCommand leaves it.
    QCOMPARE(status(call(bus, first_owner, "DoCommandAsync", {QString("capture bogus")})), 0);
    QCOMPARE(status(call(bus, first_owner, "UtilIsNuvraFreeEvent")), 0);
    QVERIFY(eventually([&] { return finishes == 2; }));
    QCOMPARE(value(call(bus, first_owner, "UtilNuvraErrorCode")).toInt(), 199);
    QCOMPARE(value(call(bus, first_owner, "DoCommand", {QString("bogus")})).toInt(), 199);
    // A code other than 199 is needed here. After "bogus" alone, an overwritten _rc would look the
    // same as the kept one; after 198, reading 199 proves that DoCommand left it.
    QCOMPARE(value(call(bus, first_owner, "DoCommand", {QString("scalar")})).toInt(), 198);
    QCOMPARE(value(call(bus, first_owner, "UtilNuvraErrorCode")).toInt(), 199);
  }

  void textCrossesAsUtf8() {
    QDBusConnection bus = QDBusConnection::connectToBus(address, "first");
    // Leaves a dataset of two observations with x = 1, 2, which cellsByNumberAndByName extends and
    // reads.
    for (const char *c : {"set obs 2", "gen x = _n", "label variable x \"café\""})
      QCOMPARE(value(call(bus, first_owner, "DoCommand", {QString::fromUtf8(c)})).toInt(), 0);
    const QDBusMessage r = call(bus, first_owner, "VariableLabel", {QString("x")});
    QCOMPARE(value(r).toString(), QString::fromUtf8("café"));
    // Variable 1, observations 1 to 2. The same call up to observation 3 runs past the data and
    // gives 87 below.
    const QDBusMessage data = call(bus, first_owner, "VariableData", {1, 1, 2});
    QCOMPARE(status(data), 0);
    const QDBusArgument arg = value(data).value<QDBusArgument>();
    QList<double> xs;
    arg >> xs;
    QCOMPARE(xs, (QList<double>{1, 2}));
    // A bad argument is 87 with an empty value.
    QCOMPARE(status(call(bus, first_owner, "VariableData", {1, 1, 3})), 87);
  }

  // The cell operations answer beside the interface's methods, after them
  // in the introspection and without a dispatch id.
  void cellsByNumberAndByName() {
    QDBusConnection bus = QDBusConnection::connectToBus(address, "first");
    QCOMPARE(value(call(bus, first_owner, "DoCommand",
                        {QString("gen str4 s = \"t\" + string(_n)")})).toInt(), 0);
    // One call with its expected reply. An invalid QVariant as value means that only the status is
    // checked.
    struct Row {
      const char *method;
      QVariantList args;
      int status;
      QVariant value;
    };
    // Asked of the server, so the table does not repeat the number.
    const double missing = value(call(bus, first_owner, "UtilGetNvMissingValue")).toDouble();
    // Numbers are variable first, then observation: {1u, 2u} is x in observation 2, so 2.0, and
    // {2u, 1u} is s in observation 1, so "t1". The u suffix matters, as the arguments must go out
    // as unsigned. The name " x " shows that blanks around a name are accepted.
    const Row rows[] = {
        {"CellNumeric", {1u, 2u}, 0, 2.0},
        {"CellNumericFromName", {QString(" x "), 1u}, 0, 1.0},
        {"CellString", {2u, 1u}, 0, QString("t1")},
        {"CellStringFromName", {QString("s"), 2u}, 0, QString("t2")},
        // A string cell has no number, a number no text.
        {"CellNumeric", {2u, 1u}, 87, missing},
        {"CellString", {1u, 1u}, 0, QString("")},
        // Outside the dataset.
        {"CellNumeric", {1u, 3u}, 87, missing},
        {"CellNumeric", {0u, 1u}, 87, missing},
        {"CellStringFromName", {QString("nosuch"), 1u}, 87, QVariant()},
        {"CellString", {3u, 1u}, 87, QVariant()},
    };
    for (const Row &row : rows) {
      const QDBusMessage r = call(bus, first_owner, row.method, row.args);
      QCOMPARE(r.type(), QDBusMessage::ReplyMessage);
      QCOMPARE(status(r), row.status);
      if (row.value.typeId() == QMetaType::Double) QCOMPARE(value(r).toDouble(), row.value.toDouble());
      else if (row.value.isValid()) QCOMPARE(value(r).toString(), row.value.toString());
    }
    // A call with the wrong argument types is refused by its signature.
    const QDBusMessage bad = call(bus, first_owner, "CellNumeric", {1, 1});
    QCOMPARE(bad.type(), QDBusMessage::ErrorMessage);
    QDBusMessage m = QDBusMessage::createMethodCall(
        first_owner, PATH, "org.freedesktop.DBus.Introspectable", "Introspect");
    const QString xml = bus.call(m).arguments().value(0).toString();
    const qsizetype last = xml.indexOf("<method name=\"UtilNuvraErrorCode\">");
    const qsizetype cell = xml.indexOf("<method name=\"CellNumeric\">");
    // indexOf gives -1 for a missing method, so last is checked on its own; cell > last then also
    // proves that CellNumeric is present.
    QVERIFY(last >= 0 && cell > last);
    QVERIFY(!xml.contains("name=\"org.nuvra.DispId\" value=\"52\""));
    for (const char *name : {"CellNumericFromName", "CellString", "CellStringFromName"})
      QVERIFY(xml.contains(QString("<method name=\"%1\">").arg(name)));
  }

  void anotherConnectionIsRefused() {
    // A different connection name gives a connection with its own unique bus name, which the
    // server sees as another client although it comes from the same process.
    QDBusConnection other = QDBusConnection::connectToBus(address, "intruder");
    const QDBusMessage r = call(other, first_owner, "UtilIsNuvraFree");
    QCOMPARE(r.type(), QDBusMessage::ErrorMessage);
    QCOMPARE(r.errorName(), QString("org.freedesktop.DBus.Error.AccessDenied"));
    QDBusConnection::disconnectFromBus("intruder");
  }

  void secondClientGetsItsOwnProcessAndLeavingEndsIt() {
    uint pid1 = 0, pid2 = 0;
    {
      QDBusConnection first = QDBusConnection::connectToBus(address, "first");
      pid1 = pid_of(first, first_owner);
      QDBusConnection second = QDBusConnection::connectToBus(address, "second");
      // The first server has released the well-known name, so this call activates a second
      // process, and the reply's sender identifies it.
      const QDBusMessage r = call(second, SERVICE, "UtilIsNuvraFree");
      QCOMPARE(status(r), 0);
      pid2 = pid_of(second, r.service());
    }
    QVERIFY(pid1 != 0);
    QVERIFY(pid2 != 0);
    QVERIFY(pid2 != pid1);
    // The connections are closed once no object refers to them.
    QDBusConnection::disconnectFromBus("first");
    QVERIFY(eventually([&] { return exits().contains(pid1); }));
    QCOMPARE(exits().value(pid1), 0);
    // The second server must outlive the first client. Only after its own client disconnects may
    // its pid appear.
    QVERIFY(!exits().contains(pid2));
    QDBusConnection::disconnectFromBus("second");
    QVERIFY(eventually([&] { return exits().contains(pid2); }));
    QCOMPARE(exits().value(pid2), 0);
  }

  void registrationWritesAndRemovesTheActivationFile() {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("XDG_DATA_HOME", dir.filePath("data"));
    env.insert("XDG_RUNTIME_DIR", dir.path());
    env.insert("NUVRA_PREFS_DIR", dir.filePath("prefs"));
    // The path follows from XDG_DATA_HOME as set above, which keeps the user's own activation
    // files out of the test.
    const QString file = dir.filePath("data/dbus-1/services/org.nuvra.NuvraOLEApp.service");
    // The order matters: -Unregserver has a file to remove because -Regserver wrote it in the turn
    // before.
    for (const char *sw : {"-Regserver", "-Unregserver"}) {
      QProcess p;
      p.setProcessEnvironment(env);
      p.start(wnuvra(), {sw});
      QVERIFY(p.waitForFinished(60000));
      QCOMPARE(p.exitCode(), 0);
      if (QString(sw) == "-Regserver") {
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // Compared as a whole, so a changed line or a missing final newline fails. Exec must carry
        // the absolute path and -Automation.
        QCOMPARE(QString::fromUtf8(f.readAll()),
                 QString("[D-BUS Service]\nName=%1\nExec=%2 -Automation\n")
                     .arg(SERVICE, QFileInfo(wnuvra()).absoluteFilePath()));
      } else {
        QVERIFY(!QFile::exists(file));
      }
    }
  }

  void cleanupTestCase() {
    daemon.terminate();
    // Waits until the daemon is gone, so that it no longer runs when its QProcess and the
    // directory are destroyed.
    daemon.waitForFinished();
  }
};

// No widgets are used here, so a core application is enough for the event loop that the bus and
// QProcess need.
QTEST_GUILESS_MAIN(OleBusTest)
#include "olebus_test.moc"
