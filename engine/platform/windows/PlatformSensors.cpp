// The engine's sensors: the set-up on the Windows Sensor API (accelerometer,
// gyrometer, magnetometer, ambient light), the event sink that stores their
// readings, and the release at clean-up.
#include <windows.h>
// The Sensor API's GUIDs and property keys are defined here.
#include <initguid.h>
#include "platform/windows/PlatformSensors.h"
#include <sensors.h>

#include "platform/seam/Sensors.h"

namespace {

TYN::cSensorState g_sensorState;
TYN::cSensorReadings g_readings;

// Reads one field of a report as a double; 0 when the report does not give it.
double ReadDouble(ISensorDataReport* report, REFPROPERTYKEY field, HRESULT* result = nullptr)
{
  PROPVARIANT value;
  PropVariantInit(&value);
  HRESULT answer = report->GetSensorValue(field, &value);
  if (result) *result = answer;
  double number = SUCCEEDED(answer) && value.vt == VT_R8 ? value.dblVal : 0.0;
  PropVariantClear(&value);
  return number;
}

// The kinds read as three axes, each stored when the report gives its X field.
struct cAxesKind {
  ISensor* TYN::cSensorState::*sensor;
  const PROPERTYKEY* fields[3];
  std::atomic<float> TYN::cSensorReadings::*axes[3];
};
const cAxesKind kAxesKinds[] = {
    {&TYN::cSensorState::accelerometer,
     {&SENSOR_DATA_TYPE_ACCELERATION_X_G, &SENSOR_DATA_TYPE_ACCELERATION_Y_G,
      &SENSOR_DATA_TYPE_ACCELERATION_Z_G},
     {&TYN::cSensorReadings::accelerometerX, &TYN::cSensorReadings::accelerometerY,
      &TYN::cSensorReadings::accelerometerZ}},
    {&TYN::cSensorState::magnetometer,
     {&SENSOR_DATA_TYPE_MAGNETIC_FIELD_STRENGTH_X_MILLIGAUSS,
      &SENSOR_DATA_TYPE_MAGNETIC_FIELD_STRENGTH_Y_MILLIGAUSS,
      &SENSOR_DATA_TYPE_MAGNETIC_FIELD_STRENGTH_Z_MILLIGAUSS},
     {&TYN::cSensorReadings::magnetometerX, &TYN::cSensorReadings::magnetometerY,
      &TYN::cSensorReadings::magnetometerZ}},
    {&TYN::cSensorState::gyrometer,
     {&SENSOR_DATA_TYPE_ANGULAR_VELOCITY_X_DEGREES_PER_SECOND,
      &SENSOR_DATA_TYPE_ANGULAR_VELOCITY_Y_DEGREES_PER_SECOND,
      &SENSOR_DATA_TYPE_ANGULAR_VELOCITY_Z_DEGREES_PER_SECOND},
     {&TYN::cSensorReadings::gyrometerX, &TYN::cSensorReadings::gyrometerY,
      &TYN::cSensorReadings::gyrometerZ}},
};

void ReleaseSensor(ISensor*& sensor)
{
  if (sensor) sensor->Release();
  sensor = nullptr;
}

// The field each kind is recognised by, and where its sensor is kept.
struct cKind {
  const PROPERTYKEY* field;
  ISensor* TYN::cSensorState::*sensor;
};
const cKind kKinds[] = {
    {&SENSOR_DATA_TYPE_ACCELERATION_X_G, &TYN::cSensorState::accelerometer},
    {&SENSOR_DATA_TYPE_ANGULAR_VELOCITY_X_DEGREES_PER_SECOND, &TYN::cSensorState::gyrometer},
    {&SENSOR_DATA_TYPE_MAGNETIC_FIELD_STRENGTH_X_MILLIGAUSS, &TYN::cSensorState::magnetometer},
    {&SENSOR_DATA_TYPE_LIGHT_LEVEL_LUX, &TYN::cSensorState::light},
};

// Every sensor of the collection that has a kind's field becomes the sensor
// of that kind, a later one replacing an earlier one; answers the last
// sensor that matched any kind, or null.
ISensor* MatchSensors(TYN::cSensorState& state)
{
  ISensor* lastMatch = nullptr;
  ULONG count = 0;
  if (FAILED(state.sensors->GetCount(&count))) return nullptr;
  for (ULONG i = 0; i < count; ++i) {
    ISensor* sensor = nullptr;
    if (FAILED(state.sensors->GetAt(i, &sensor)) || !sensor) continue;
    for (const cKind& kind : kKinds) {
      VARIANT_BOOL supported = VARIANT_FALSE;
      if (sensor->SupportsDataField(*kind.field, &supported) != S_OK || supported != VARIANT_TRUE) continue;
      ISensor*& kept = state.*kind.sensor;
      sensor->AddRef();
      ReleaseSensor(kept);
      kept = sensor;
      lastMatch = sensor;
    }
    sensor->Release();
  }
  return lastMatch;
}

// The sink takes the sensor's events of interest; a sensor that refuses the
// sink is released and forgotten. True when the sensor subscribed.
bool Subscribe(ISensor*& sensor, ISensorEvents* events, GUID* interest, ULONG count)
{
  if (!sensor) return false;
  if (FAILED(sensor->SetEventSink(events))) {
    ReleaseSensor(sensor);
    return false;
  }
  return SUCCEEDED(sensor->SetEventInterest(interest, count));
}

IPortableDeviceValues* NewValues()
{
  IPortableDeviceValues* values = nullptr;
  if (FAILED(CoCreateInstance(CLSID_PortableDeviceValues, nullptr, CLSCTX_INPROC_SERVER,
                              IID_IPortableDeviceValues, reinterpret_cast<void**>(&values))))
    return nullptr;
  return values;
}

// Passes the settings to the sensor; answers the per-key results of a
// partial success (S_FALSE) for the caller to look at, else null.
IPortableDeviceValues* SetSensorProperties(ISensor* sensor, IPortableDeviceValues* settings)
{
  IPortableDeviceValues* results = nullptr;
  HRESULT answer = sensor->SetProperties(settings, &results);
  if (answer == S_FALSE) return results;
  if (results) results->Release();
  return nullptr;
}

// The light sensor reports every 50 ms, and once its level changes by 1 lux.
void ConfigureLight(ISensor* light, IPortableDeviceValues* sensitivity)
{
  if (IPortableDeviceValues* interval = NewValues()) {
    interval->SetUnsignedIntegerValue(SENSOR_PROPERTY_CURRENT_REPORT_INTERVAL, 50);
    if (IPortableDeviceValues* results = SetSensorProperties(light, interval)) {
      HRESULT error = S_OK;
      results->GetErrorValue(SENSOR_PROPERTY_CURRENT_REPORT_INTERVAL, &error);
      results->Release();
    }
    interval->Release();
  }

  PROPVARIANT lux;
  PropVariantInit(&lux);
  lux.vt = VT_R8;
  lux.dblVal = 1.0;
  sensitivity->SetValue(SENSOR_DATA_TYPE_LIGHT_LEVEL_LUX, &lux);
  if (IPortableDeviceValues* settings = NewValues()) {
    settings->SetIPortableDeviceValuesValue(SENSOR_PROPERTY_CHANGE_SENSITIVITY, sensitivity);
    if (IPortableDeviceValues* results = SetSensorProperties(light, settings)) results->Release();
    settings->Release();
  }
}

}  // namespace

// --- the event sink ---------------------------------------------------------

HRESULT STDMETHODCALLTYPE cSensorEventSink::QueryInterface(REFIID iid, void** object)
{
  if (!object) return E_POINTER;
  if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_ISensorEvents)) {
    AddRef();
    *object = static_cast<ISensorEvents*>(this);
    return S_OK;
  }
  *object = nullptr;
  return E_NOINTERFACE;
}

ULONG STDMETHODCALLTYPE cSensorEventSink::AddRef() { return ULONG(++m_references); }

ULONG STDMETHODCALLTYPE cSensorEventSink::Release() { return ULONG(--m_references); }

HRESULT STDMETHODCALLTYPE cSensorEventSink::OnStateChanged(ISensor*, SensorState) { return S_OK; }

HRESULT STDMETHODCALLTYPE cSensorEventSink::OnDataUpdated(ISensor* sensor, ISensorDataReport* report)
{
  if (!sensor || !report) return S_OK;
  for (const cAxesKind& kind : kAxesKinds) {
    if (sensor != g_sensorState.*kind.sensor) continue;
    HRESULT result = E_FAIL;
    const double x = ReadDouble(report, *kind.fields[0], &result);
    if (FAILED(result)) continue;
    const double y = ReadDouble(report, *kind.fields[1]);
    const double z = ReadDouble(report, *kind.fields[2]);
    (g_readings.*kind.axes[0]).store(float(x));
    (g_readings.*kind.axes[1]).store(float(y));
    (g_readings.*kind.axes[2]).store(float(z));
  }
  if (sensor == g_sensorState.light) {
    PROPVARIANT value;
    PropVariantInit(&value);
    if (SUCCEEDED(report->GetSensorValue(SENSOR_DATA_TYPE_LIGHT_LEVEL_LUX, &value)) && value.vt == VT_R4)
      g_readings.light.store(value.fltVal);
    PropVariantClear(&value);
  }
  return S_OK;
}

HRESULT STDMETHODCALLTYPE cSensorEventSink::OnEvent(ISensor*, REFGUID, IPortableDeviceValues*)
{
  return S_OK;
}

HRESULT STDMETHODCALLTYPE cSensorEventSink::OnLeave(REFSENSOR_ID) { return S_OK; }

// --- set-up and release -------------------------------------------------------

namespace TYN {

cSensorState& PlatformSensors() { return g_sensorState; }
cSensorReadings& SensorReadings() { return g_readings; }

void PlatformStartSensors()
{
  cSensorState& state = g_sensorState;
  PlatformReleaseSensors();
  for (const cKind& kind : kKinds) ReleaseSensor(state.*kind.sensor);

  if (FAILED(CoCreateInstance(CLSID_SensorManager, nullptr, CLSCTX_INPROC_SERVER, IID_ISensorManager,
                              reinterpret_cast<void**>(&state.manager))))
    return;
  if (FAILED(state.manager->GetSensorsByCategory(SENSOR_CATEGORY_ALL, &state.sensors)) || !state.sensors)
    return;

  ISensor* lastMatch = MatchSensors(state);
  if (!lastMatch) return;
  SensorState lastState = SENSOR_STATE_READY;
  if (SUCCEEDED(lastMatch->GetState(&lastState)) && lastState == SENSOR_STATE_ACCESS_DENIED)
    state.manager->RequestPermissions(nullptr, state.sensors, TRUE);

  if (!state.sink) state.sink = new cSensorEventSink();
  if (!state.events &&
      FAILED(state.sink->QueryInterface(IID_ISensorEvents, reinterpret_cast<void**>(&state.events))))
    return;

  GUID interest[2] = {SENSOR_EVENT_DATA_UPDATED, SENSOR_EVENT_STATE_CHANGED};
  IPortableDeviceValues* sensitivity = NewValues();
  if (!sensitivity) {
    MessageBoxA(nullptr, "Unable to create a PortableDeviceValues collection", "TYN", MB_ICONERROR);
    return;
  }
  Subscribe(state.accelerometer, state.events, interest, 2);
  Subscribe(state.magnetometer, state.events, interest, 2);
  Subscribe(state.gyrometer, state.events, interest, 2);
  if (Subscribe(state.light, state.events, interest, 2)) ConfigureLight(state.light, sensitivity);
  sensitivity->Release();
}

void PlatformReleaseSensors()
{
  cSensorState& state = g_sensorState;
  if (state.sensors) state.sensors->Release();
  state.sensors = nullptr;
  if (state.manager) state.manager->Release();
  state.manager = nullptr;
}

}  // namespace TYN
