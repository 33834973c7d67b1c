// The engine's sensors: the set-up on a machine without sensors, and the
// event sink, which stores the readings of the reports handed to it and
// counts its references from any thread.
#include <windows.h>
#include <sensors.h>

#include <gtest/gtest.h>

#include <thread>
#include <utility>
#include <vector>

#include "platform/seam/Sensors.h"
#include "platform/windows/PlatformSensors.h"
#include "support/TestEngine.h"

namespace {

// A sensor that is only compared with the engine's.
class FakeSensor : public ISensor {
 public:
  // No test needs another interface of a sensor, so the answer is a refusal with a null pointer,
  // as COM asks.
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** object) override
  {
    *object = nullptr;
    return E_NOINTERFACE;
  }
  // The count is a constant because the fakes are members of the fixture and live exactly as long
  // as it does. AddRef and Release calls have no effect on them.
  ULONG STDMETHODCALLTYPE AddRef() override { return 1; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }
  HRESULT STDMETHODCALLTYPE GetID(SENSOR_ID*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetCategory(SENSOR_CATEGORY_ID*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetType(SENSOR_TYPE_ID*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetFriendlyName(BSTR*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetProperty(REFPROPERTYKEY, PROPVARIANT*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetProperties(IPortableDeviceKeyCollection*, IPortableDeviceValues**) override
  {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE GetSupportedDataFields(IPortableDeviceKeyCollection**) override
  {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE SetProperties(IPortableDeviceValues*, IPortableDeviceValues**) override
  {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE SupportsDataField(REFPROPERTYKEY, VARIANT_BOOL*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetState(SensorState*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetData(ISensorDataReport**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE SupportsEvent(REFGUID, VARIANT_BOOL*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetEventInterest(GUID**, ULONG*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE SetEventInterest(GUID*, ULONG) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE SetEventSink(ISensorEvents*) override { return E_NOTIMPL; }
};

// A report holding the given fields.
class FakeReport : public ISensorDataReport {
 public:
  // One value of a report: the key it is found under, the variant type it is offered as, and the
  // number, kept as a double and narrowed to float for VT_R4.
  struct Field {
    const PROPERTYKEY* key;
    VARTYPE type;
    double value;
  };
  explicit FakeReport(std::vector<Field> fields) : m_fields(std::move(fields)) {}

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** object) override
  {
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return 1; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }
  HRESULT STDMETHODCALLTYPE GetTimestamp(SYSTEMTIME*) override { return E_NOTIMPL; }
  // Looks the key up among the fields and hands the number out under the type the case chose,
  // without converting it. That lets a case offer a light level as a double and see it refused.
  HRESULT STDMETHODCALLTYPE GetSensorValue(REFPROPERTYKEY key, PROPVARIANT* value) override
  {
    // Done before the search, so a key that is not found leaves an empty variant behind and not
    // stale bytes.
    PropVariantInit(value);
    for (const Field& field : m_fields) {
      // Both halves of the key must match. The X, Y and Z fields of one sensor share their fmtid
      // and differ in pid, so comparing the first half alone would return X for each axis.
      if (!IsEqualGUID(field.key->fmtid, key.fmtid) || field.key->pid != key.pid) continue;
      value->vt = field.type;
      // The variant is a union, so the member written has to be the one that vt names.
      if (field.type == VT_R4) value->fltVal = float(field.value);
      else value->dblVal = field.value;
      return S_OK;
    }
    // The failure that the sink meets when a report lacks a field, as in the case without X.
    return E_INVALIDARG;
  }
  HRESULT STDMETHODCALLTYPE GetSensorValues(IPortableDeviceKeyCollection*, IPortableDeviceValues**) override
  {
    return E_NOTIMPL;
  }

 private:
  std::vector<Field> m_fields;
};

// A plain copy of the engine's atomic readings, so that expected values can be written as a table
// and compared axis by axis.
struct Readings {
  float accelerometer[3], gyrometer[3], magnetometer[3], light;
};

// Loads the ten values one after another, not as one snapshot. That is enough here because the
// sink is called on the same thread, before the read.
Readings Read()
{
  TYN::cSensorReadings& r = TYN::SensorReadings();
  return {{r.accelerometerX, r.accelerometerY, r.accelerometerZ},
          {r.gyrometerX, r.gyrometerY, r.gyrometerZ},
          {r.magnetometerX, r.magnetometerY, r.magnetometerZ},
          r.light};
}

// The readings are global and keep their last value, so they are zeroed before a test, after it
// and before each report.
void ClearReadings()
{
  TYN::cSensorReadings& r = TYN::SensorReadings();
  for (std::atomic<float>* value :
       {&r.accelerometerX, &r.accelerometerY, &r.accelerometerZ, &r.gyrometerX, &r.gyrometerY, &r.gyrometerZ,
        &r.magnetometerX, &r.magnetometerY, &r.magnetometerZ, &r.light})
    value->store(0);
}

// Puts four fake sensors in the engine's global sensor state and calls a sink directly, so no
// sensor hardware or event delivery is involved. The sink tells sensors apart by comparing
// pointers with that state, which is why the fakes need no working methods.
class PlatformSensors : public testing::Test {
 protected:
  void SetUp() override
  {
    ClearReadings();
    TYN::cSensorState& state = TYN::PlatformSensors();
    // Copied before the fakes go in; TearDown puts it back, since the state would otherwise point
    // at fixture members that no longer exist.
    m_saved = state;
    state.accelerometer = &m_accelerometer;
    state.gyrometer = &m_gyrometer;
    state.magnetometer = &m_magnetometer;
    state.light = &m_light;
  }
  void TearDown() override
  {
    TYN::PlatformSensors() = m_saved;
    ClearReadings();
  }

  TYN::cSensorState m_saved;
  // m_stranger is never entered in the state, so its reports must be ignored.
  FakeSensor m_accelerometer, m_gyrometer, m_magnetometer, m_light, m_stranger;
  cSensorEventSink m_sink;
};

TEST_F(PlatformSensors, ReportsOfTheEngineSensorsBecomeTheReadings)
{
  struct Case {
    const char* name;
    ISensor* sensor;
    std::vector<FakeReport::Field> fields;
    Readings expected;
  };
  // Each expected value lists the ten readings in full, so a report that changed another sensor's
  // values would fail too. The numbers, such as 0.25, 1.5 and 320.5, are exact in a float, which
  // allows an exact comparison after the narrowing from double.
  const Case cases[] = {
      {"accelerometer",
       &m_accelerometer,
       {{&SENSOR_DATA_TYPE_ACCELERATION_X_G, VT_R8, 0.5},
        {&SENSOR_DATA_TYPE_ACCELERATION_Y_G, VT_R8, -1.0},
        {&SENSOR_DATA_TYPE_ACCELERATION_Z_G, VT_R8, 0.25}},
       {{0.5f, -1.0f, 0.25f}, {0, 0, 0}, {0, 0, 0}, 0}},
      {"gyrometer",
       &m_gyrometer,
       {{&SENSOR_DATA_TYPE_ANGULAR_VELOCITY_X_DEGREES_PER_SECOND, VT_R8, 90},
        {&SENSOR_DATA_TYPE_ANGULAR_VELOCITY_Y_DEGREES_PER_SECOND, VT_R8, -45},
        {&SENSOR_DATA_TYPE_ANGULAR_VELOCITY_Z_DEGREES_PER_SECOND, VT_R8, 1.5}},
       {{0, 0, 0}, {90, -45, 1.5f}, {0, 0, 0}, 0}},
      {"magnetometer",
       &m_magnetometer,
       {{&SENSOR_DATA_TYPE_MAGNETIC_FIELD_STRENGTH_X_MILLIGAUSS, VT_R8, 200},
        {&SENSOR_DATA_TYPE_MAGNETIC_FIELD_STRENGTH_Y_MILLIGAUSS, VT_R8, -300},
        {&SENSOR_DATA_TYPE_MAGNETIC_FIELD_STRENGTH_Z_MILLIGAUSS, VT_R8, 400}},
       {{0, 0, 0}, {0, 0, 0}, {200, -300, 400}, 0}},
      {"light",
       &m_light,
       {{&SENSOR_DATA_TYPE_LIGHT_LEVEL_LUX, VT_R4, 320.5}},
       {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, 320.5f}},
      // A value of another type than the field's is not read as a number.
      {"light as a double",
       &m_light,
       {{&SENSOR_DATA_TYPE_LIGHT_LEVEL_LUX, VT_R8, 5}},
       {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, 0}},
      // Y and Z are read without a check: a report without them gives 0.
      {"x alone",
       &m_accelerometer,
       {{&SENSOR_DATA_TYPE_ACCELERATION_X_G, VT_R8, 2}},
       {{2, 0, 0}, {0, 0, 0}, {0, 0, 0}, 0}},
      // Without the X field, or from a sensor that is not the engine's, nothing is stored.
      {"no x",
       &m_accelerometer,
       {{&SENSOR_DATA_TYPE_ACCELERATION_Y_G, VT_R8, 3}, {&SENSOR_DATA_TYPE_ACCELERATION_Z_G, VT_R8, 4}},
       {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, 0}},
      {"stranger",
       &m_stranger,
       {{&SENSOR_DATA_TYPE_ACCELERATION_X_G, VT_R8, 5}, {&SENSOR_DATA_TYPE_LIGHT_LEVEL_LUX, VT_R4, 6}},
       {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Without this, the cases that expect nothing to be stored would find the values of the case
    // before.
    ClearReadings();
    FakeReport report(c.fields);
    // The sink answers S_OK even when it stores nothing, as for the stranger or the report without
    // X.
    EXPECT_EQ(m_sink.OnDataUpdated(c.sensor, &report), S_OK);
    const Readings got = Read();
    for (int axis = 0; axis < 3; ++axis) {
      EXPECT_EQ(got.accelerometer[axis], c.expected.accelerometer[axis]) << axis;
      EXPECT_EQ(got.gyrometer[axis], c.expected.gyrometer[axis]) << axis;
      EXPECT_EQ(got.magnetometer[axis], c.expected.magnetometer[axis]) << axis;
    }
    EXPECT_EQ(got.light, c.expected.light);
  }
}

TEST_F(PlatformSensors, OneSensorServesEveryKindItIsKeptFor)
{
  // With one sensor entered for two kinds, the sink has to go on comparing after its first match:
  // the report's X value of 1 and its light level of 7 must both arrive.
  TYN::PlatformSensors().light = &m_accelerometer;
  FakeReport report(
      {{&SENSOR_DATA_TYPE_ACCELERATION_X_G, VT_R8, 1}, {&SENSOR_DATA_TYPE_LIGHT_LEVEL_LUX, VT_R4, 7}});
  m_sink.OnDataUpdated(&m_accelerometer, &report);
  EXPECT_EQ(Read().accelerometer[0], 1.0f);
  EXPECT_EQ(Read().light, 7.0f);
}

TEST_F(PlatformSensors, TheSinkAnswersItsTwoInterfacesAndIsNeverFreed)
{
  void* object = nullptr;
  EXPECT_EQ(m_sink.QueryInterface(IID_ISensorEvents, &object), S_OK);
  // The sink is compared as its ISensorEvents base, because that is the pointer a COM caller would
  // receive.
  EXPECT_EQ(object, static_cast<ISensorEvents*>(&m_sink));
  EXPECT_EQ(m_sink.QueryInterface(IID_IUnknown, &object), S_OK);
  // The count starts at 0, not at 1, and each successful query adds one, so two queries give 2.
  EXPECT_EQ(m_sink.GetReferenceCount(), 2);
  // A refused query sets the pointer to null and adds no reference, which the Release below
  // confirms by returning 1.
  EXPECT_EQ(m_sink.QueryInterface(IID_ISensor, &object), E_NOINTERFACE);
  EXPECT_EQ(object, nullptr);
  EXPECT_EQ(m_sink.Release(), 1u);
  EXPECT_EQ(m_sink.Release(), 0u);  // still there: it lives on the stack here
  // Reaching 0 does not end the sink: it can be referenced again and goes on to answer the calls
  // below.
  EXPECT_EQ(m_sink.AddRef(), 1u);
  const GUID none = {};
  // The other three notifications are accepted and answered with S_OK, even with an empty GUID or
  // a null report.
  EXPECT_EQ(m_sink.OnStateChanged(&m_accelerometer, SENSOR_STATE_READY), S_OK);
  EXPECT_EQ(m_sink.OnEvent(&m_accelerometer, none, nullptr), S_OK);
  EXPECT_EQ(m_sink.OnLeave(none), S_OK);
}

TEST_F(PlatformSensors, ReferencesCountFromManyThreads)
{
  // The rounds are many so that the threads overlap; a count without atomic steps would then be
  // likely to lose some of them.
  constexpr int kThreads = 8, kRounds = 20000;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([this] {
      // Each thread adds its 20000 references before it releases 10000, so the count cannot fall
      // below 0 however the threads interleave.
      for (int i = 0; i < kRounds; ++i) m_sink.AddRef();
      for (int i = 0; i < kRounds / 2; ++i) m_sink.Release();
    });
  // The count is final only when the threads have ended, so they are joined before it is read.
  for (std::thread& thread : threads) thread.join();
  // 8 threads leave 20000 - 10000 references each, 80000 together.
  EXPECT_EQ(m_sink.GetReferenceCount(), kThreads * kRounds / 2);
}

// Uses no fixture, because the fakes would fill the very state whose sensors must be found null
// here.
TEST(PlatformSensorsSetUp, WithoutSensorsTheSetUpEndsQuietly)
{
  // The sensor API is a COM interface, so COM must be running on this thread before the set-up,
  // and it is closed below only after the sensors have been released.
  CoInitializeEx(nullptr, COINIT_MULTITHREADED);
  tyn_test::CaughtMessageBoxes().clear();
  // While catching is on, a message box would be recorded in the list cleared above, so the check
  // further down can tell that the set-up showed none.
  tyn_test::CatchMessageBoxes(true);
  TYN::PlatformStartSensors();
  tyn_test::CatchMessageBoxes(false);
  // A reference, not a copy, so the check after the release sees the manager cleared.
  const TYN::cSensorState& state = TYN::PlatformSensors();
#ifndef _WIN32
  // The stand-in has the sensor manager and no sensors; Wine has no Sensor
  // API at all.
  EXPECT_NE(state.manager, nullptr);
#endif
  EXPECT_EQ(state.sensors, nullptr);
  EXPECT_EQ(state.accelerometer, nullptr);
  EXPECT_EQ(state.gyrometer, nullptr);
  EXPECT_EQ(state.magnetometer, nullptr);
  EXPECT_EQ(state.light, nullptr);
  EXPECT_EQ(state.sink, nullptr);
  EXPECT_TRUE(tyn_test::CaughtMessageBoxes().empty());

  TYN::PlatformReleaseSensors();
  EXPECT_EQ(state.manager, nullptr);
  CoUninitialize();
}

}  // namespace
