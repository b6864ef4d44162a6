/*
 * Tests the bridge that hosts the managed runtime in a native process: starting it, loading the
 * SDK assembly from an absolute path only, then creating objects, reading and writing properties
 * and calling methods by type and member name through ClrObject and ClrValue. The tests before
 * ClrHostTest need a fresh process and skip themselves when the runtime or the SDK is already up,
 * since start and load happen once per process. The ClrHostTest tests run on the StandInSdkTest
 * fixture. Several tests attach, end or park threads around collections, and finishesWithin keeps
 * a hang from stalling the run. The rest check conversion rules, overload choice by parameter type
 * names, the mapping of managed exceptions to EClr types, arrays, lists and OLE dates.
 */
#include "bridge/clrerrors.h"
#include "bridge/clrhost.h"
#include "bridge/clrvalue.h"
#include "bridge/clrwrappers.h"
#include "bridge/proxies/sdkproxies.h"
#include "tests/bridge/standinsdk.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <functional>
#include <future>
#include <mutex>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// The process environment, passed on unchanged to the child started with posix_spawn.
extern char** environ;

using namespace kv;

namespace {

// Substring test for error messages, which may carry more text around the part a test insists on.
bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// Builds a DO_IDENTIFIER with its ID set. Every call allocates a managed object, so loops that
// throw the result away also give the collector garbage to work on.
ClrObject identifier(const std::u16string& id) {
    ClrObject object = ClrObject::create("SDK.DataModel.DO_IDENTIFIER");
    object.setProperty("ID", id);
    return object;
}

// Runs `body` on a thread of its own and waits at most `limit` for it. A body that does not end in
// time has deadlocked the runtime: the process is ended, since its thread can never be joined.
void finishesWithin(std::chrono::seconds limit, const std::function<void()>& body) {
    // A packaged_task stores whatever body throws in the future, so done.get() rethrows it on the
    // calling thread and not inside the worker.
    std::packaged_task<void()> task(body);
    std::future<void> done = task.get_future();
    std::thread thread(std::move(task));
    // wait_for reports timeout while body is still running, which is taken here as a stuck
    // runtime.
    if (done.wait_for(limit) != std::future_status::ready) {
        ADD_FAILURE() << "the runtime did not answer within " << limit.count() << " s";
        std::fflush(stdout);
        // std::_Exit ends at once without destructors or atexit handlers. Returning would destroy
        // the still-joinable std::thread and so call std::terminate. fflush runs first because
        // _Exit does not flush stdio, and the failure text would be lost.
        std::_Exit(1);
    }
    // The future is ready, so body has returned and join does not block; get then rethrows any
    // exception body raised.
    thread.join();
    done.get();
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Starting the runtime and loading the SDK. Each test runs in a process of its own, so these see a
// runtime that nothing has started and an SDK that nothing has loaded.

TEST(ClrRuntime, MissingCoreLibraryIsAnErrorAndALaterStartMaySucceed) {
    // A start that already happened cannot be undone, so the failing first start can only be seen
    // in a fresh process.
    if (ClrHost::isStarted())
        GTEST_SKIP() << "needs a process in which the runtime has not started";
    // The working directory is kept so it can be restored after the bad one has been tried.
    const std::filesystem::path installed = ClrHost::runtimeDirectory();
    // The error is expected to name the core library's full path under the configured directory,
    // so the message tells exactly where it was sought.
    ClrHost::setRuntimeDirectory("/nonexistent/mono");
    try {
        ClrHost::start();
        FAIL() << "started without a core library";
    } catch (const EClrException& e) {
        EXPECT_TRUE(contains(e.what(), "/nonexistent/mono/mono/4.5/mscorlib.dll")) << e.what();
    }
    // A failed start leaves the runtime not started, which is what lets the next start, with the
    // right directory, go ahead.
    EXPECT_FALSE(ClrHost::isStarted());

    ClrHost::setRuntimeDirectory(installed);
    ClrHost::start();
    EXPECT_TRUE(ClrHost::isStarted());
    ClrHost::start(); // once per process; a second start changes nothing
    EXPECT_TRUE(ClrHost::isStarted());
}

TEST(ClrRuntime, SdkAssemblyIsLoadedOnlyByAbsolutePath) {
    // Relative paths are refused, whether a bare file name or one with a subfolder, so the
    // assembly is never found through a search.
    EXPECT_THROW(ClrHost::setSdkAssemblyPath("CIS.dll"), EClrException);
    EXPECT_THROW(ClrHost::setSdkAssemblyPath("sub/CIS.dll"), EClrException);
    // weakly_canonical resolves the part of KV_TOLVANE_DIR that exists and keeps the rest as
    // written, so this comparison holds even when CIS.dll is absent.
    EXPECT_EQ(ClrHost::defaultSdkAssemblyPath(),
              std::filesystem::weakly_canonical(KV_TOLVANE_DIR) / "CIS.dll");
}

TEST(ClrRuntime, SdkInTheCurrentFolderIsNotPickedUp) {
    // If the SDK is loaded, or a CIS.dll sits in the default place, loading could succeed, and the
    // test could not tell whether the current folder was searched.
    if (ClrHost::isSdkAssemblyLoaded() || std::filesystem::exists(ClrHost::defaultSdkAssemblyPath()))
        GTEST_SKIP() << "needs a process without the SDK and a library folder without CIS.dll";
    // The process id in the folder name keeps test processes running side by side from sharing one
    // folder.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("kv_cwd_" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    // A copy of the test SDK under the default name is put into a fresh folder, and that folder is
    // made current.
    std::filesystem::copy_file(KV_STANDIN_SDK, folder / "CIS.dll",
                               std::filesystem::copy_options::overwrite_existing);
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(folder);
    try {
        // Creating an object loads the SDK on demand. It must fail, and its message must name the
        // default absolute path rather than the copy in the current folder.
        ClrObject::create("SDK.DataModel.DO_DATE");
        ADD_FAILURE() << "the SDK was loaded from the current folder";
    } catch (const EClrException& e) {
        EXPECT_TRUE(contains(e.what(), ClrHost::defaultSdkAssemblyPath().string())) << e.what();
    }
    // EXPECT and ADD_FAILURE do not leave the test, so the working directory is restored and the
    // folder removed on success and on failure alike.
    std::filesystem::current_path(previous);
    std::filesystem::remove_all(folder);
    // The failed load must not leave the SDK marked as loaded.
    EXPECT_FALSE(ClrHost::isSdkAssemblyLoaded());
}

TEST(ClrRuntime, RuntimeStartedOnAWorkerThreadOutlivesIt) {
    if (ClrHost::isStarted())
        GTEST_SKIP() << "needs a process in which the runtime has not started";
    // Only the path is set here. The first managed call happens on the worker, so the runtime
    // comes up on a thread that then ends.
    ClrHost::setSdkAssemblyPath(KV_STANDIN_SDK);
    ClrObject made;
    std::thread([&] { made = identifier(u"made on a worker"); }).join();
    // The collection runs after the starting thread has gone; made must still hold a live object
    // with its ID.
    ClrHost::collectGarbage();
    EXPECT_EQ(made.getProperty("ID").toText(), u"made on a worker");
}

// The thread that started the runtime ends; a collection started later from another thread must
// neither wait for it nor trip over what it left behind.
TEST(ClrRuntime, RuntimeStartedOnAWorkerThatEndedThenCollectedFromAnother) {
    if (ClrHost::isStarted())
        GTEST_SKIP() << "needs a process in which the runtime has not started";
    ClrHost::setSdkAssemblyPath(KV_STANDIN_SDK);
    ClrObject made;
    std::thread([&] { made = identifier(u"made by the starter"); }).join();
    // A thousand discarded identifiers give the collection work. Inside finishesWithin, a
    // collection that waits forever for the ended starter ends the process rather than hanging it.
    finishesWithin(std::chrono::seconds(30), [&] {
        for (int i = 0; i < 1000; ++i)
            identifier(u"garbage");
        ClrHost::collectGarbage();
        EXPECT_EQ(made.getProperty("ID").toText(), u"made by the starter");
    });
    // A second collection, from the main thread this time, after the worker thread has also gone.
    ClrHost::collectGarbage();
    EXPECT_EQ(made.getProperty("ID").toText(), u"made by the starter");
}

// Long sessions set texts by the hundred thousand on the thread that started the runtime; every
// allocation may start a collection there.
TEST(ClrRuntime, HundredThousandTextSetsOnTheStartingThread) {
    if (ClrHost::isStarted())
        GTEST_SKIP() << "needs a process in which the runtime has not started";
    ClrHost::setSdkAssemblyPath(KV_STANDIN_SDK);
    // The first managed call is made here, so the runtime starts on the main thread and every
    // later set in the loop runs on that thread.
    const ClrObject id = identifier(u"first");
    std::u16string last;
    for (int i = 0; i < 100000; ++i) {
        // Each text is a fixed prefix, a space, a digit cycling 0 to 9 and 0 to 49 'x' characters.
        // For example, i = 123 gives the digit 3 and 23 x's, so lengths vary and each set passes a
        // new string.
        last = u"\u0634\u0646\u0627\u0633\u0647 " + std::u16string(1, char16_t(u'0' + i % 10)) +
               std::u16string(size_t(i % 50), u'x');
        id.setProperty("ID", last);
    }
    // The final value is the one from i = 99999, the digit 9 followed by 49 x's. Reading it back
    // shows that no set in between was lost.
    EXPECT_EQ(id.getProperty("ID").toText(), last);
}

// A thread that used the runtime and now waits in native code must not hold up a collection.
TEST(ClrRuntime, CollectionWhileAnotherAttachedThreadWaits) {
    // There is no skip here, so the test holds whether or not an earlier step in this process has
    // started the runtime.
    ClrHost::setSdkAssemblyPath(KV_STANDIN_SDK);
    const ClrObject shared = identifier(u"shared");
    std::mutex mutex;
    std::condition_variable changed;
    // attached and release are read and written only under mutex, and both sides wait through the
    // condition variable with a predicate, so spurious wakeups do no harm.
    bool attached = false, release = false;
    std::thread waiter([&] {
        shared.getProperty("ID"); // attaches this thread
        std::unique_lock lock(mutex);
        attached = true;
        changed.notify_all();
        // The waiter now blocks in native code on the condition variable until release is set,
        // while it is attached to the runtime.
        changed.wait(lock, [&] { return release; });
    });
    {
        std::unique_lock lock(mutex);
        // The main thread goes on only once the waiter has attached and parked, so the collections
        // below really meet an idle attached thread.
        changed.wait(lock, [&] { return attached; });
    }
    // Generous against a busy machine, yet far below the several seconds that a collection takes
    // when it has to wait for the idle thread to give in.
    const auto started = std::chrono::steady_clock::now();
    // Three collections run in a row, so a stall that happens only on a later collection still
    // shows up in the time taken.
    finishesWithin(std::chrono::seconds(30), [] {
        for (int round = 0; round < 3; ++round)
            ClrHost::collectGarbage();
    });
    const auto took = std::chrono::steady_clock::now() - started;
    EXPECT_LT(took, std::chrono::milliseconds(1500));
    {
        std::lock_guard lock(mutex);
        // release is set under the lock so the waiter's predicate cannot miss it; the notification
        // follows once the lock is dropped.
        release = true;
    }
    changed.notify_all();
    // The waiter refers to locals of this test, so it must be joined before they go out of scope.
    waiter.join();
    EXPECT_EQ(shared.getProperty("ID").toText(), u"shared");
}

// OLE dates are the same days and hours whatever the local zone: Tehran is 3:30 ahead of UTC and
// kept summer time until 2022.
TEST(ClrRuntime, OleDatesIgnoreTheLocalTimeZone) {
    if (ClrHost::isStarted())
        GTEST_SKIP() << "needs a process in which the runtime has not started";
    // The zone is set, and tzset called, before anything starts the runtime (the test skips
    // otherwise), so the runtime sees this zone from the outset.
    setenv("TZ", "Asia/Tehran", 1);
    tzset();
    ClrHost::setSdkAssemblyPath(KV_STANDIN_SDK);
    // Date takes year, month, day, hour, minute and second, all as System.Int32.
    const std::vector<std::string> six(6, "System.Int32");
    struct Case {
        std::vector<ClrValue> parts;
        double ole;
        std::u16string iso;
    };
    // 13:30 is 13.5 / 24 = 0.5625 of a day, and 00:30 is 1 / 48 of a day. At 00:30, subtracting a
    // 3:30 offset would give 21:00 on the previous day, so any zone shift would show in both the
    // day and the hour.
    for (const Case& c : {Case{{2021, 3, 4, 13, 30, 0}, 44259.5625, u"2021-03-04T13:30:00"},
                          Case{{2021, 6, 21, 0, 0, 0}, 44368.0, u"2021-06-21T00:00:00"},
                          Case{{2021, 3, 22, 0, 30, 0}, 44277.0 + 1.0 / 48, u"2021-03-22T00:30:00"}}) {
        // The ISO texts are plain ASCII, so widening each char16_t into char gives an exact trace
        // label.
        SCOPED_TRACE(std::string(c.iso.begin(), c.iso.end()));
        const ClrValue date = ClrObject::invokeStatic("KvProbe.Calls", "Date", six, c.parts);
        // EXPECT_DOUBLE_EQ accepts a difference of a few units in the last place, enough for the
        // fractions above, which are exact in binary.
        EXPECT_DOUBLE_EQ(date.toDateTime(), c.ole);
        // The round trip in the other direction: the OLE value goes in as a DateTime and must come
        // back as the same local wall-clock text.
        EXPECT_EQ(
            ClrObject::invokeStatic("KvProbe.Calls", "Iso", {"System.DateTime"}, {ClrValue::dateTime(c.ole)})
                .toText(),
            c.iso);
    }
}

// A child process started after the runtime came up is the caller's own to wait for.
TEST(ClrRuntime, ChildProcessesStartedAfterTheRuntimeAreWaitedFor) {
    ClrHost::setSdkAssemblyPath(KV_STANDIN_SDK);
    // The runtime is started and used before any child exists, so every child below is spawned
    // while it runs.
    ClrHost::start();
    identifier(u"runtime in use");
    for (int round = 0; round < 3; ++round) {
        pid_t child = 0;
        // posix_spawn takes char* const*, hence the const_cast. The child only exits with status
        // 3.
        const char* argv[] = {"/bin/sh", "-c", "exit 3", nullptr};
        ASSERT_EQ(posix_spawn(&child, "/bin/sh", nullptr, nullptr, const_cast<char**>(argv), environ), 0);
        int status = 0;
        pid_t waited = -1;
        // waitpid is retried when a signal interrupts it. Any other failure leaves waited at -1
        // for the check below.
        do
            waited = waitpid(child, &status, 0);
        while (waited < 0 && errno == EINTR);
        // If some other party in the process had already reaped the child, waitpid would fail with
        // ECHILD and return -1 here instead of the child's id.
        ASSERT_EQ(waited, child) << std::strerror(errno);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 3);
    }
    // std::system returns a wait status; shifting it right by 8 takes out the exit code, 4 here,
    // in the usual encoding.
    EXPECT_EQ(std::system("exit 4") >> 8, 4);
    ClrHost::collectGarbage();
    // The runtime still works after the children were spawned and reaped by the caller.
    EXPECT_EQ(identifier(u"after").getProperty("ID").toText(), u"after");
}

TEST(ClrRuntime, LocationsCannotChangeOnceInUse) {
    ClrHost::setSdkAssemblyPath(KV_STANDIN_SDK);
    // The load is asked for explicitly, so from here on the SDK path is in use.
    ClrHost::loadSdkAssembly();
    EXPECT_TRUE(ClrHost::isSdkAssemblyLoaded());
    // Setting the path it already has is accepted. Only a different path, or any new runtime
    // directory, is refused once in use.
    ClrHost::setSdkAssemblyPath(KV_STANDIN_SDK); // the same path again is harmless
    EXPECT_THROW(ClrHost::setSdkAssemblyPath("/elsewhere/CIS.dll"), EClrException);
    EXPECT_THROW(ClrHost::setRuntimeDirectory("/elsewhere"), EClrException);
    EXPECT_EQ(ClrHost::sdkAssemblyPath(), std::filesystem::path(KV_STANDIN_SDK));
}

TEST(ClrRuntime, MissingSdkAssemblyIsAnError) {
    if (ClrHost::isSdkAssemblyLoaded())
        GTEST_SKIP() << "needs a process in which the SDK is not loaded";
    // Setting the path still succeeds while the SDK is not loaded; the failure surfaces on first
    // use, and its message names the path.
    ClrHost::setSdkAssemblyPath("/nonexistent/CIS.dll");
    try {
        TDO_IDENTIFIER::Create();
        FAIL() << "created an object without the SDK";
    } catch (const EClrException& e) {
        EXPECT_TRUE(contains(e.what(), "/nonexistent/CIS.dll")) << e.what();
    }
}

// ---------------------------------------------------------------------------------------------
// Objects, properties and methods by name

class ClrHostTest : public StandInSdkTest {};

TEST_F(ClrHostTest, CreatesObjectsByTypeName) {
    EXPECT_EQ(ClrObject::create("SDK.DataModel.DO_DATE").typeName(), "SDK.DataModel.DO_DATE");
    EXPECT_EQ(ClrObject::create("SDK.Service").typeName(), "SDK.Service");
}

// Each case gives a type, a part its error message must contain and the managed exception type
// name. For an abstract or unknown type, the message must carry the type name itself.
TEST_F(ClrHostTest, CreationFailuresCarryTheirReason) {
    struct Case {
        const char* type;
        const char* message;
        const char* dotNetType;
    };
    for (const Case& c :
         {Case{"KvProbe.Thrower", "The stand-in refuses to be made", "System.InvalidOperationException"},
          Case{"KvProbe.Abstract", "KvProbe.Abstract", "System.MissingMethodException"},
          Case{"KvProbe.NeedsArgument", "No parameterless constructor", "System.MissingMethodException"},
          Case{"SDK.DataModel.NoSuchValueObject", "SDK.DataModel.NoSuchValueObject",
               "System.TypeLoadException"},
          Case{"System.NoSuchType", "System.NoSuchType", "System.TypeLoadException"}}) {
        SCOPED_TRACE(c.type);
        try {
            ClrObject::create(c.type);
            ADD_FAILURE() << "created";
        } catch (const EClrException& e) {
            EXPECT_TRUE(contains(e.what(), c.message)) << e.what();
            EXPECT_EQ(e.dotNetTypeName(), c.dotNetType);
        }
    }
}

TEST_F(ClrHostTest, PropertiesByExactNameIncludingBaseClasses) {
    const ClrObject pressure = ClrObject::create("SDK.DataModel.BloodPressureVO");
    const ClrObject date = ClrObject::create("SDK.DataModel.DO_DATE");
    pressure.setProperty("ObservationDate", ClrValue(date)); // declared by PhysicalExamVO
    // sameObject tests identity, so the getter must hand back the very object that was set, not an
    // equal copy.
    EXPECT_TRUE(pressure.getPropertyObject("ObservationDate").sameObject(date));

    const ClrObject id = identifier(u"42");
    EXPECT_EQ(id.getProperty("ID").toText(), u"42");
    // A different case, a trailing space or another name are all refused, for reading and for
    // writing alike, so lookup is by the exact name only.
    for (const char* wrong : {"id", "Id", "ID ", "Identifier"}) {
        SCOPED_TRACE(wrong);
        EXPECT_THROW(id.getProperty(wrong), EClrException);
        EXPECT_THROW(id.setProperty(wrong, u"x"), EClrException);
    }
}

TEST_F(ClrHostTest, AccessorExceptionsAndReadOnlyProperties) {
    const ClrObject faulty = ClrObject::create("KvProbe.Faulty");
    try {
        faulty.getProperty("Broken");
        FAIL();
    } catch (const EClrException& e) {
        // EXPECT_STREQ demands the whole text: what() is the managed message as it stands, with no
        // prefix or type name added.
        EXPECT_STREQ(e.what(), "A broken getter");
        EXPECT_EQ(e.dotNetTypeName(), "System.FormatException");
    }
    try {
        faulty.setProperty("Broken", u"x");
        FAIL();
    } catch (const EClrException& e) {
        EXPECT_STREQ(e.what(), "A broken setter");
    }
    EXPECT_EQ(faulty.getProperty("ReadOnly").toText(), u"fixed");
    EXPECT_THROW(faulty.setProperty("ReadOnly", u"x"), EClrException);
    // Only public instance members are reached.
    EXPECT_TRUE(faulty.getProperty("Guarded").isNull());
    // Guarded can be read, and reads null, but cannot be written. Shared and Hidden cannot be
    // reached at all.
    EXPECT_THROW(faulty.setProperty("Guarded", u"x"), EClrException);
    EXPECT_THROW(faulty.getProperty("Shared"), EClrException);
    EXPECT_THROW(faulty.getProperty("Hidden"), EClrException);
}

TEST_F(ClrHostTest, EmptyTextIsSentAsNullAndNullReadsAsEmpty) {
    const ClrObject id = identifier(u"42");
    // The empty text is sent as null: the property reads back null, and toText turns that null
    // into an empty text again.
    id.setProperty("ID", u"");
    EXPECT_TRUE(id.getProperty("ID").isNull());
    EXPECT_EQ(id.getProperty("ID").toText(), u"");
    // The same rule holds for arguments: an empty text reaches a String parameter as null.
    EXPECT_EQ(ClrObject::invokeStatic("KvProbe.Calls", "Describe", {"System.String"}, {u""}).toText(),
              u"String:null");
}

TEST_F(ClrHostTest, ValuesAreConvertedToThePropertyTypeOrRefused) {
    const ClrObject date = ClrObject::create("SDK.DataModel.DO_DATE");
    date.setProperty("Day", 5);
    EXPECT_EQ(date.getProperty("Day").toInteger(), 5);
    // Day accepts a null as well as an integer.
    date.setProperty("Day", ClrValue());
    EXPECT_TRUE(date.getProperty("Day").isNull());

    const ClrObject quantity = ClrObject::create("SDK.DataModel.DO_QUANTITY");
    quantity.setProperty("Magnitude", 3); // an integer widens to a double
    EXPECT_EQ(quantity.getProperty("Magnitude").toDouble(), 3.0);

    const ClrObject codeable = ClrObject::create("SDK.DataModel.DO_CODEABLE_CONCEPT");
    // Each refused assignment throws EClrInvalidCastException: text into an integer, a fraction
    // into an integer, an integer into text and an object into an unrelated object type.
    EXPECT_THROW(date.setProperty("Day", u"5"), EClrInvalidCastException);
    EXPECT_THROW(date.setProperty("Day", 5.5), EClrInvalidCastException);
    EXPECT_THROW(date.setProperty("ISOString", 5), EClrInvalidCastException);
    EXPECT_THROW(codeable.setProperty("Coding", ClrValue(date)), EClrInvalidCastException);
    date.setProperty("Day", 5);
    // Reading is just as strict: an integer value does not turn into text.
    EXPECT_THROW(date.getProperty("Day").toText(), EClrInvalidCastException); // nothing converts silently
}

TEST_F(ClrHostTest, ParameterTypeNamesPickTheOverload) {
    const ClrObject date = ClrObject::create("SDK.DataModel.DO_DATE");
    struct Case {
        std::string type;
        ClrValue argument;
        std::u16string expected;
    };
    // Describe reports which overload ran and what it got. An Int32 argument against System.Double
    // widens, giving Double:3, and any value passed as System.Object arrives boxed with its own
    // type.
    const std::vector<Case> cases = {
        {"System.Int32", 5, u"Int32:5"},
        {"System.Double", 2.5, u"Double:2.5"},
        {"System.Double", 3, u"Double:3"},
        {"System.String", u"abc", u"String:abc"},
        {"System.String", ClrValue(), u"String:null"},
        {"System.Object", 5, u"Object:System.Int32"},
        {"System.Object", u"abc", u"Object:System.String"},
        {"System.Object", ClrValue(date), u"Object:SDK.DataModel.DO_DATE"},
        {"System.Object", ClrValue(), u"Object:null"},
        {"SDK.DataModel.DO_IDENTIFIER", ClrValue(identifier(u"42")), u"DO_IDENTIFIER:42"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(ClrObject::invokeStatic("KvProbe.Calls", "Describe", {c.type}, {c.argument}).toText(),
                  c.expected);
    }
    // Each of these fails: there is no Int64 overload, type names are case-sensitive, 2.5 will not
    // fit an Int32 (a cast error, not a lookup error), and a missing argument does not match the
    // one parameter.
    EXPECT_THROW(ClrObject::invokeStatic("KvProbe.Calls", "Describe", {"System.Int64"}, {5}), EClrException);
    EXPECT_THROW(ClrObject::invokeStatic("KvProbe.Calls", "Describe", {"system.int32"}, {5}), EClrException);
    EXPECT_THROW(ClrObject::invokeStatic("KvProbe.Calls", "Describe", {"System.Int32"}, {2.5}),
                 EClrInvalidCastException);
    EXPECT_THROW(ClrObject::invokeStatic("KvProbe.Calls", "Describe", {"System.Int32"}, {}), EClrException);
}

TEST_F(ClrHostTest, InstanceAndStaticMethods) {
    // A static method with no parameters needs neither type names nor arguments.
    EXPECT_EQ(ClrObject::invokeStatic("SDK.Service", "VersionInfo").toText(), u"Stand-in SDK 1.0");

    const ClrObject service = ClrObject::create("SDK.Service");
    const ClrObject hid = identifier(u"H1");
    // The two VerifyHIDStatus overloads differ only in their second parameter type, and the type
    // names given pick between them.
    const ClrValue byCode = service.invoke(
        "VerifyHIDStatus", {"SDK.DataModel.DO_IDENTIFIER", "System.String"}, {ClrValue(hid), u"0012345678"});
    const ClrValue byPerson =
        service.invoke("VerifyHIDStatus", {"SDK.DataModel.DO_IDENTIFIER", "SDK.DataModel.DO_IDENTIFIER"},
                       {ClrValue(hid), ClrValue(identifier(u"0012345678"))});
    EXPECT_EQ(TDO_CODED_TEXT(byCode.toObject()).Get_Value(), u"Unknown");
    // Signature with -2 must name the overload taking a String, and with -1 the one taking a
    // second DO_IDENTIFIER, in the order the two calls above were made.
    EXPECT_EQ(ClrObject::invokeStatic("KvProbe.ServiceProbe", "Signature", {"System.Int32"}, {-2}).toText(),
              u"VerifyHIDStatus(SDK.DataModel.DO_IDENTIFIER,System.String)");
    EXPECT_EQ(ClrObject::invokeStatic("KvProbe.ServiceProbe", "Signature", {"System.Int32"}, {-1}).toText(),
              u"VerifyHIDStatus(SDK.DataModel.DO_IDENTIFIER,SDK.DataModel.DO_IDENTIFIER)");
    EXPECT_EQ(TDO_CODED_TEXT(byPerson.toObject()).Get_Value(), u"Unknown");
    EXPECT_EQ(service.invoke("HIDUsedCount", {"SDK.DataModel.DO_IDENTIFIER"}, {ClrValue(hid)}).toInteger(),
              0);
    // Only the kind of the result is checked here, not its content.
    EXPECT_TRUE(
        service.invoke("GetTerminologyValue", {"System.String", "System.String"}, {u"a", u"b"}).kind() ==
        ClrValue::Kind::Text);

    // An instance method is no static one, and the other way round.
    EXPECT_THROW(
        ClrObject::invokeStatic("SDK.Service", "HIDUsedCount", {"SDK.DataModel.DO_IDENTIFIER"}, {ClrValue()}),
        EClrException);
    // invoke on an object does not reach a static method, just as invokeStatic does not reach an
    // instance method.
    EXPECT_THROW(service.invoke("VersionInfo"), EClrException);
}

TEST_F(ClrHostTest, ManagedExceptionsCarryTheirMessage) {
    try {
        // The message comes back through what() as narrow text equal to the source literal, with
        // the non-ASCII characters intact.
        ClrObject::invokeStatic("KvProbe.Calls", "Fail", {"System.String"}, {u"سرویس در دسترس نیست"});
        FAIL();
    } catch (const EClrException& e) {
        EXPECT_STREQ(e.what(), "سرویس در دسترس نیست");
        EXPECT_EQ(e.dotNetTypeName(), "System.InvalidOperationException");
    }
    const ClrObject service = ClrObject::create("SDK.Service");
    try {
        service.invoke("VerifyHIDStatus", {"SDK.DataModel.DO_IDENTIFIER", "System.String"},
                       {ClrValue(), u"1"});
        FAIL();
    } catch (const EClrArgumentNullException& e) {
        EXPECT_TRUE(contains(e.what(), "HID")) << e.what();
    }
}

TEST_F(ClrHostTest, NullableValuesAreABoxedValueOrNull) {
    // A generic type is named with angle brackets around its argument.
    const std::vector<std::string> type = {"System.Nullable<System.Int32>"};
    // A value goes in boxed and comes back doubled, 7 to 14. A null passes through and reads as
    // std::nullopt.
    EXPECT_EQ(ClrObject::invokeStatic("KvProbe.Calls", "Twice", type, {7}).toNullableInteger(), 14);
    EXPECT_EQ(ClrObject::invokeStatic("KvProbe.Calls", "Twice", type, {ClrValue()}).toNullableInteger(),
              std::nullopt);
}

// 44259 days after 30 December 1899 is 4 March 2021, and 13:30 adds 13.5 / 24 = 0.5625.
TEST_F(ClrHostTest, DateTimesCrossAsOleDates) {
    // 4 March 2021, 13:30 is OLE date 44259.5625.
    const ClrValue date = ClrObject::invokeStatic(
        "KvProbe.Calls", "Date",
        {"System.Int32", "System.Int32", "System.Int32", "System.Int32", "System.Int32", "System.Int32"},
        {2021, 3, 4, 13, 30, 0});
    // ASSERT stops the test before toDateTime is used on a value of another kind.
    ASSERT_EQ(date.kind(), ClrValue::Kind::DateTime);
    EXPECT_DOUBLE_EQ(date.toDateTime(), 44259.5625);
    // ToOle converts on the managed side; the result must equal the value the bridge produced.
    EXPECT_DOUBLE_EQ(
        ClrObject::invokeStatic("KvProbe.Calls", "ToOle", {"System.DateTime"}, {date}).toDouble(),
        44259.5625);
    EXPECT_EQ(
        ClrObject::invokeStatic("KvProbe.Calls", "Iso", {"System.DateTime"}, {ClrValue::dateTime(44259.5625)})
            .toText(),
        u"2021-03-04T13:30:00");
    // Before 1899-12-30 the fraction counts forward from the day: -1.25 is 29 December 1899, 06:00.
    EXPECT_EQ(
        ClrObject::invokeStatic("KvProbe.Calls", "Iso", {"System.DateTime"}, {ClrValue::dateTime(-1.25)})
            .toText(),
        u"1899-12-29T06:00:00");
    // 1e10 days lies far outside the range a managed DateTime can hold, so the conversion throws.
    EXPECT_THROW(
        ClrObject::invokeStatic("KvProbe.Calls", "Iso", {"System.DateTime"}, {ClrValue::dateTime(1e10)}),
        EClrException);
}

TEST_F(ClrHostTest, ArraysOfObjects) {
    const ClrObject service = ClrObject::create("SDK.Service");
    // The second argument is null. "ABC" yields three coded texts, while "unknown" yields a null
    // result rather than an empty array.
    const ClrObject codes = service
                                .invoke("SearchTerminology", {"System.String", "SDK.DataModel.DO_DATE_TIME"},
                                        {u"ABC", ClrValue()})
                                .toObject();
    ASSERT_TRUE(codes.isArray());
    EXPECT_TRUE(codes.isArrayOf("SDK.DataModel.DO_CODED_TEXT"));
    EXPECT_FALSE(codes.isArrayOf("SDK.DataModel.DO_DATE"));
    EXPECT_EQ(codes.arrayLength(), 3);
    EXPECT_EQ(codes.arrayElementTypeName(), "SDK.DataModel.DO_CODED_TEXT");
    EXPECT_EQ(codes.arrayGet(2).getProperty("Coded_string").toText(), u"C");
    EXPECT_TRUE(service
                    .invoke("SearchTerminology", {"System.String", "SDK.DataModel.DO_DATE_TIME"},
                            {u"unknown", ClrValue()})
                    .isNull());

    const ClrObject first = codes.arrayGet(0);
    // Setting an element of another type is a cast error. Indices are checked on get and set
    // against 0 to length minus 1, so 3 and -1 are both out of range for a length of 3.
    EXPECT_THROW(codes.arraySet(0, ClrObject::create("SDK.DataModel.DO_DATE")), EClrInvalidCastException);
    EXPECT_THROW(codes.arrayGet(3), EClrArgumentOutOfRangeException);
    EXPECT_THROW(codes.arraySet(-1, ClrObject()), EClrArgumentOutOfRangeException);
    // The refused set left element 0 as it was.
    EXPECT_TRUE(codes.arrayGet(0).sameObject(first));

    // A zero-length array is allowed and named with [] after the element type; a negative length
    // is refused.
    const ClrObject empty = ClrObject::createArray("SDK.DataModel.DO_DATE", 0);
    EXPECT_EQ(empty.typeName(), "SDK.DataModel.DO_DATE[]");
    EXPECT_THROW(ClrObject::createArray("SDK.DataModel.DO_DATE", -1), EClrArgumentOutOfRangeException);
}

TEST_F(ClrHostTest, StringAndByteArrays) {
    const ClrObject service = ClrObject::create("SDK.Service");
    const ClrObject names = service
                                .invoke("GetTerminologies", {"SDK.DataModel.DO_DATE_TIME"},
                                        {ClrValue(ClrObject::create("SDK.DataModel.DO_DATE_TIME"))})
                                .toObject();
    const TClrStringArray terminologies(names);
    // A null element of the array reads as an empty text.
    EXPECT_EQ(terminologies.ToVector(), (std::vector<std::u16string>{u"ICD10", u"", u"LOINC"}));
    EXPECT_EQ(terminologies.GetItem(2), u"LOINC");
    EXPECT_THROW(terminologies.GetItem(3), EClrArgumentOutOfRangeException);
    // The empty text sits between the two others, so Join shows it as an empty part between two
    // bars.
    const auto items = TClrStringArray::Create({u"a", u"", u"ج"});
    EXPECT_EQ(ClrObject::invokeStatic("KvProbe.Calls", "Join", {"System.String[]"},
                                      {ClrValue(items->GetDefaultInterface())})
                  .toText(),
              u"a||ج");

    const TClrByteArray bytes(
        ClrObject::invokeStatic("KvProbe.Calls", "Bytes", {"System.Int32"}, {4}).toObject());
    // Bytes(4) must give 0, 3, 6, 9, each index times three.
    EXPECT_EQ(bytes.ToBytes(), (std::vector<uint8_t>{0, 3, 6, 9}));
    EXPECT_EQ(bytes.GetItem(3), 9);
    // After element 0 becomes 7, the sum is 7 + 2 + 250 = 259, more than a byte holds, so it must
    // come back as a wider integer.
    const auto mine = TClrByteArray::Create({1, 2, 250});
    mine->SetItem(0, 7);
    EXPECT_EQ(ClrObject::invokeStatic("KvProbe.Calls", "Sum", {"System.Byte[]"},
                                      {ClrValue(mine->GetDefaultInterface())})
                  .toInteger(),
              259);
    EXPECT_THROW(mine->SetItem(3, 0), EClrArgumentOutOfRangeException);
    // A null object, an array of another element type or a string array offered as bytes are each
    // refused when the wrapper is built.
    EXPECT_THROW(TClrByteArray{ClrObject()}, EClrArgumentNullException);
    EXPECT_THROW(TClrByteArray{names}, EClrInvalidCastException);
    EXPECT_THROW(TClrStringArray{bytes.GetDefaultInterface()}, EClrInvalidCastException);
}

TEST_F(ClrHostTest, GenericListsAndXmlNamespaces) {
    const ClrObject list =
        ClrObject::invokeStatic("KvProbe.Calls", "Credentials", {"System.Int32"}, {2}).toObject();
    EXPECT_EQ(list.genericListElementTypeName(), "SDK.DataModel.CredentialsVO");
    EXPECT_EQ(list.getProperty("Count").toInteger(), 2);
    // The list type is named in angle-bracket form, with its element type inside.
    const ClrObject made = ClrObject::createGenericList("SDK.DataModel.CredentialsVO");
    EXPECT_EQ(made.typeName(), "System.Collections.Generic.List<SDK.DataModel.CredentialsVO>");
    // Asking an object that is not a generic list for its element type is a cast error.
    EXPECT_THROW(identifier(u"1").genericListElementTypeName(), EClrInvalidCastException);

    const auto namespaces = TClrXmlSerializerNamespaces::Create();
    // An empty prefix is accepted as a namespace entry.
    namespaces->Add(u"", u"urn:default");
    namespaces->Add(u"sdk", u"urn:sdk");
    EXPECT_EQ(namespaces->Count(), 2);
    auto pairs = namespaces->ToArray();
    // The pairs are sorted before comparing, so the test does not depend on the order ToArray
    // returns them in; the empty prefix sorts first.
    std::sort(pairs.begin(), pairs.end());
    EXPECT_EQ(pairs, (std::vector<std::pair<std::u16string, std::u16string>>{{u"", u"urn:default"},
                                                                             {u"sdk", u"urn:sdk"}}));
    // The wrapper refuses an object of another type.
    EXPECT_THROW(TClrXmlSerializerNamespaces{list}, EClrInvalidCastException);
}

TEST_F(ClrHostTest, HandlesSurviveACollection) {
    std::vector<ClrObject> kept;
    // The letter cycles A to Z, so i = 27 gives "id B". Each kept handle is checked against the
    // same formula after the collections.
    for (int i = 0; i < 200; ++i)
        kept.push_back(identifier(u"id " + std::u16string(1, char16_t(u'A' + i % 26))));
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < 2000; ++i)
            ClrObject::create("SDK.DataModel.DO_DATE"); // garbage, so that the collector moves things
        ClrHost::collectGarbage();
    }
    for (int i = 0; i < 200; ++i)
        EXPECT_EQ(kept[i].getProperty("ID").toText(), u"id " + std::u16string(1, char16_t(u'A' + i % 26)));
}

TEST_F(ClrHostTest, OtherThreadsAreAttachedAndMayShareObjects) {
    const ClrObject shared = identifier(u"main");
    std::u16string seen;
    std::string failure;
    // Exceptions are caught inside the thread, because one that escaped a std::thread function
    // would call std::terminate; the text is checked afterwards instead.
    std::thread worker([&] {
        try {
            seen = shared.getProperty("ID").toText();
            shared.setProperty("ID", u"worker");
            const ClrObject own = identifier(u"own");
            ClrHost::collectGarbage();
            // seen ends as the main thread's ID, a plus sign and the worker's own object's ID,
            // read after the worker's own collection.
            seen += u"+" + own.getProperty("ID").toText();
        } catch (const std::exception& e) {
            failure = e.what();
        }
    });
    worker.join();
    EXPECT_EQ(failure, "");
    EXPECT_EQ(seen, u"main+own");
    // The worker's write is seen from the main thread, so both threads worked on the same managed
    // object.
    EXPECT_EQ(shared.getProperty("ID").toText(), u"worker");
    // The worker has ended and left the runtime; collecting must not wait for it.
    ClrHost::collectGarbage();
    EXPECT_EQ(shared.getProperty("ID").toText(), u"worker");
}

TEST_F(ClrHostTest, TenThousandLiveProxiesSurviveAFullCollection) {
    std::vector<IDO_IDENTIFIER> kept;
    kept.reserve(10000);
    for (int i = 0; i < 10000; ++i) {
        // For example, i = 30 gives the letter E (30 % 26 = 4) and two z's (30 % 7 = 2), so the
        // IDs are "idE-zz" and the like.
        kept.push_back(TDO_IDENTIFIER::Create());
        kept.back()->Set_ID(u"id" + std::u16string(1, char16_t(u'A' + i % 26)) + u"-" +
                            std::u16string(size_t(i % 7), u'z'));
    }
    ClrHost::collectGarbage();
    // ASSERT stops at the first mismatch and reports its index, so a broken collection does not
    // flood the output with ten thousand failures.
    for (int i = 0; i < 10000; ++i)
        ASSERT_EQ(kept[size_t(i)]->Get_ID(), u"id" + std::u16string(1, char16_t(u'A' + i % 26)) + u"-" +
                                                 std::u16string(size_t(i % 7), u'z'))
            << i;
}

// Persian writes words apart with the zero-width non-joiner (U+200C); it must cross both ways.
TEST_F(ClrHostTest, PersianTextKeepsItsZeroWidthNonJoiner) {
    const std::u16string text =
        u"\u0645\u06CC\u200C\u062E\u0648\u0627\u0647\u0645 \u06A9\u062A\u0627\u0628\u200C\u0647\u0627";
    const ClrObject id = identifier(text);
    EXPECT_EQ(id.getProperty("ID").toText(), text);
    EXPECT_EQ(ClrObject::invokeStatic("KvProbe.Calls", "Describe", {"System.String"}, {text}).toText(),
              u"String:" + text);
    // The managed length must equal the number of UTF-16 units sent, so each char16_t crosses as
    // one managed char and the non-joiners are kept.
    EXPECT_EQ(ClrObject::invokeStatic("KvProbe.Calls", "Length", {"System.String"}, {text}).toInteger(),
              int32_t(text.size()));
    try {
        ClrObject::invokeStatic("KvProbe.Calls", "Fail", {"System.String"}, {text});
        FAIL();
    } catch (const EClrException& e) {
        // The same text thrown as a managed exception message must come back unchanged through
        // what().
        EXPECT_STREQ(
            e.what(),
            "\u0645\u06CC\u200C\u062E\u0648\u0627\u0647\u0645 \u06A9\u062A\u0627\u0628\u200C\u0647\u0627");
    }
}

TEST_F(ClrHostTest, HandlesMayBeReleasedOnAThreadThatNeverUsedTheRuntime) {
    // The unique_ptr is moved into the lambda, so the handle is destroyed on a fresh thread that
    // never made a managed call.
    auto object = std::make_unique<ClrObject>(identifier(u"released elsewhere"));
    std::thread([held = std::move(object)]() mutable { held.reset(); }).join();
    // A collection and a new object afterwards show that releasing the handle there left the
    // runtime in working order.
    ClrHost::collectGarbage();
    EXPECT_EQ(identifier(u"still fine").getProperty("ID").toText(), u"still fine");
}

TEST_F(ClrHostTest, DescribesTypesByReflection) {
    // describeType answers from reflection: full name, base type, constructor and abstract flags,
    // and the public instance properties.
    const ClrTypeInfo pulse = ClrHost::describeType("SDK.DataModel.PulseVO");
    EXPECT_EQ(pulse.fullName, "SDK.DataModel.PulseVO");
    EXPECT_EQ(pulse.baseTypeName, "SDK.DataModel.PhysicalExamVO");
    EXPECT_TRUE(pulse.hasPublicParameterlessConstructor);
    EXPECT_FALSE(pulse.isAbstract);
    EXPECT_TRUE(ClrHost::describeType("KvProbe.Abstract").isAbstract);
    EXPECT_FALSE(ClrHost::describeType("KvProbe.NeedsArgument").hasPublicParameterlessConstructor);
    const ClrTypeInfo faulty = ClrHost::describeType("KvProbe.Faulty");
    ASSERT_EQ(faulty.properties.size(), 3u); // Broken, ReadOnly, Guarded: not the static or private ones
    EXPECT_EQ(faulty.properties[1].name, "ReadOnly");
    EXPECT_EQ(faulty.properties[1].typeName, "System.String");
    EXPECT_TRUE(faulty.properties[1].canRead);
    EXPECT_FALSE(faulty.properties[1].canWrite);
    EXPECT_EQ(faulty.properties[2].name, "Guarded");
    EXPECT_TRUE(faulty.properties[2].canRead);
    EXPECT_FALSE(faulty.properties[2].canWrite);
    // isAssignable takes the target type first: the base accepts the derived type, but not the
    // other way round.
    EXPECT_TRUE(ClrHost::isAssignable("SDK.DataModel.PhysicalExamVO", "SDK.DataModel.PulseVO"));
    EXPECT_FALSE(ClrHost::isAssignable("SDK.DataModel.PulseVO", "SDK.DataModel.PhysicalExamVO"));
}
