// The Sensor API of the stand-in on SDL's sensor API: the accelerometers and
// gyroscopes SDL finds, their reports delivered to the event sink on a thread
// of each sensor, and the portable-device value collections that carry
// settings and results.
#include <windows.h>
#include <objbase.h>
#include <portabledevicetypes.h>
#include <propidl.h>
#include <sensors.h>
#include <sensorsapi.h>

#include <SDL.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "com_internal.h"

// Lists SDL's accelerometers and gyroscopes as COM sensor objects and hands out their readings in
// the Sensor API's units. A Manager opens the devices and returns them in a Collection of Sensor
// objects. A Sensor reads its device either when GetData asks or at intervals on its own thread
// while an event sink is set, and wraps each reading in a Report. Settings go in, and their
// results come back, as Values collections. Objects are handed over with one reference that the
// receiver has to release.
const CLSID CLSID_SensorManager = {
    0x77a1c827, 0xfcd2, 0x4689, {0x89, 0x15, 0x9d, 0x61, 0x3c, 0xc5, 0xfa, 0x3e}};
const IID IID_ISensorManager = {0xbd77db67, 0x45a8, 0x42dc, {0x8d, 0x00, 0x6d, 0xcf, 0x15, 0xf8, 0x37, 0x7a}};
const IID IID_ISensorCollection = {
    0x23571e11, 0xe545, 0x4dd8, {0xa3, 0x37, 0xb8, 0x9b, 0xf4, 0x4b, 0x10, 0xdf}};
const IID IID_ISensor = {0x5fa08f80, 0x2657, 0x458e, {0xaf, 0x75, 0x46, 0xf7, 0x3f, 0xa6, 0xac, 0x5c}};
const IID IID_ISensorDataReport = {
    0x0ab9df9b, 0xc4b5, 0x4796, {0x88, 0x98, 0x04, 0x70, 0x70, 0x6a, 0x2e, 0x1d}};
const IID IID_ISensorEvents = {0x5d8dcc91, 0x4641, 0x47e7, {0xb7, 0xc3, 0xb7, 0x4f, 0x48, 0xa6, 0xc3, 0x91}};
const CLSID CLSID_PortableDeviceValues = {
    0x0c15d503, 0xd017, 0x47ce, {0x90, 0x16, 0x7b, 0x3f, 0x97, 0x87, 0x21, 0xcc}};
const IID IID_IPortableDeviceValues = {
    0x6848f6f2, 0x3155, 0x4f86, {0xb6, 0xf5, 0x26, 0x3e, 0xee, 0xab, 0x31, 0x43}};

const GUID SENSOR_CATEGORY_ALL = {
    0xc317c286, 0xc468, 0x4288, {0x99, 0x75, 0xd4, 0xc4, 0x58, 0x7c, 0x44, 0x2c}};
const GUID SENSOR_CATEGORY_MOTION = {
    0xcd09daf1, 0x3b2e, 0x4c3d, {0xb5, 0x98, 0xb5, 0xe5, 0xff, 0x93, 0xfd, 0x46}};
const GUID SENSOR_TYPE_ACCELEROMETER_3D = {
    0xc2fb0f5f, 0xe2d2, 0x4c78, {0xbc, 0xd0, 0x35, 0x2a, 0x95, 0x82, 0x81, 0x9d}};
const GUID SENSOR_TYPE_GYROMETER_3D = {
    0x09485f5a, 0x759e, 0x42c2, {0xbd, 0x4b, 0xa3, 0x49, 0xb7, 0x5c, 0x86, 0x43}};
const GUID SENSOR_EVENT_DATA_UPDATED = {
    0x2ed0f2a4, 0x0087, 0x41d3, {0x87, 0xdb, 0x67, 0x73, 0x37, 0x0b, 0x3c, 0x88}};
const GUID SENSOR_EVENT_STATE_CHANGED = {
    0xbfd96016, 0x6bd7, 0x4560, {0xad, 0x34, 0xf2, 0xf6, 0x60, 0x7e, 0x8f, 0x81}};

namespace {

// A property key is one of these GUIDs and a number. Acceleration and angular velocity share
// kMotionFields and differ by number alone, so both parts have to be compared, as SameKey does.
constexpr GUID kSensorProperties = {
    0x7f8383ec, 0xd3ec, 0x495c, {0xa8, 0xcf, 0xb8, 0xbb, 0xe8, 0x5c, 0x29, 0x20}};
constexpr GUID kMotionFields = {0x3f8a69a2, 0x07c5, 0x4e48, {0xa9, 0x65, 0xcd, 0x79, 0x7a, 0xab, 0x56, 0xd5}};
constexpr GUID kMagneticFields = {
    0x1637d8a2, 0x4248, 0x4275, {0x86, 0x5d, 0x55, 0x8d, 0xe8, 0x4a, 0xed, 0xfd}};
constexpr GUID kLightFields = {0xe4c77ce2, 0xdcb7, 0x46e9, {0x84, 0x39, 0x4f, 0xec, 0x54, 0x88, 0x33, 0xa6}};

}  // namespace

const PROPERTYKEY SENSOR_PROPERTY_CURRENT_REPORT_INTERVAL = {kSensorProperties, 13};
const PROPERTYKEY SENSOR_PROPERTY_CHANGE_SENSITIVITY = {kSensorProperties, 14};
const PROPERTYKEY SENSOR_DATA_TYPE_ACCELERATION_X_G = {kMotionFields, 2};
const PROPERTYKEY SENSOR_DATA_TYPE_ACCELERATION_Y_G = {kMotionFields, 3};
const PROPERTYKEY SENSOR_DATA_TYPE_ACCELERATION_Z_G = {kMotionFields, 4};
const PROPERTYKEY SENSOR_DATA_TYPE_ANGULAR_VELOCITY_X_DEGREES_PER_SECOND = {kMotionFields, 10};
const PROPERTYKEY SENSOR_DATA_TYPE_ANGULAR_VELOCITY_Y_DEGREES_PER_SECOND = {kMotionFields, 11};
const PROPERTYKEY SENSOR_DATA_TYPE_ANGULAR_VELOCITY_Z_DEGREES_PER_SECOND = {kMotionFields, 12};
const PROPERTYKEY SENSOR_DATA_TYPE_MAGNETIC_FIELD_STRENGTH_X_MILLIGAUSS = {kMagneticFields, 19};
const PROPERTYKEY SENSOR_DATA_TYPE_MAGNETIC_FIELD_STRENGTH_Y_MILLIGAUSS = {kMagneticFields, 20};
const PROPERTYKEY SENSOR_DATA_TYPE_MAGNETIC_FIELD_STRENGTH_Z_MILLIGAUSS = {kMagneticFields, 21};
const PROPERTYKEY SENSOR_DATA_TYPE_LIGHT_LEVEL_LUX = {kLightFields, 2};

// Releases what the value owns, a string or a reference, going by its type tag; other types own
// nothing here. The value ends up empty, so clearing it again does nothing. It must have been
// initialised, or the tag is garbage.
HRESULT WINAPI PropVariantClear(PROPVARIANT* value)
{
  if (!value) return E_INVALIDARG;
  if (value->vt == VT_LPWSTR) CoTaskMemFree(value->pwszVal);
  if (value->vt == VT_UNKNOWN && value->punkVal) value->punkVal->Release();
  PropVariantInit(value);
  return S_OK;
}

// Makes a copy with a string or reference of its own, to be cleared separately from the source.
// The target is overwritten without being cleared first, so it must not own anything yet.
HRESULT WINAPI PropVariantCopy(PROPVARIANT* copy, const PROPVARIANT* source)
{
  if (!copy || !source) return E_INVALIDARG;
  *copy = *source;
  if (source->vt == VT_LPWSTR && source->pwszVal) {
    // One more than the length, for the closing null: "ab" takes three characters.
    size_t bytes = (std::wcslen(source->pwszVal) + 1) * sizeof(WCHAR);
    copy->pwszVal = static_cast<LPWSTR>(CoTaskMemAlloc(bytes));
    if (!copy->pwszVal) {
      // The bitwise copy above brought the string tag along; resetting it leaves the target empty
      // for the caller.
      PropVariantInit(copy);
      return E_OUTOFMEMORY;
    }
    std::memcpy(copy->pwszVal, source->pwszVal, bytes);
  }
  if (source->vt == VT_UNKNOWN && source->punkVal) source->punkVal->AddRef();
  return S_OK;
}

namespace {

bool SameKey(REFPROPERTYKEY a, REFPROPERTYKEY b)
{
  return winapi::SameGuid(a.fmtid, b.fmtid) && a.pid == b.pid;
}

// A failure code, so FAILED() holds for it: a key that is not there counts as an error to the
// callers.
const HRESULT kNotFound = HRESULT_FROM_WIN32(ERROR_NOT_FOUND);

// --- value collections -------------------------------------------------------

class Values final : public winapi::ComObject<IPortableDeviceValues> {
 public:
  Values() : ComObject(IID_IPortableDeviceValues) {}

  HRESULT STDMETHODCALLTYPE GetCount(DWORD* count) override
  {
    if (!count) return E_POINTER;
    std::lock_guard<std::mutex> hold(m_lock);
    *count = DWORD(m_pairs.size());
    return S_OK;
  }
  // Either output may be null when the caller wants just the other. The value is a copy that the
  // caller has to clear.
  HRESULT STDMETHODCALLTYPE GetAt(DWORD index, PROPERTYKEY* key, PROPVARIANT* value) override
  {
    std::lock_guard<std::mutex> hold(m_lock);
    if (index >= m_pairs.size()) return E_INVALIDARG;
    if (key) *key = m_pairs[index].first;
    return value ? PropVariantCopy(value, &m_pairs[index].second) : S_OK;
  }
  HRESULT STDMETHODCALLTYPE SetValue(REFPROPERTYKEY key, const PROPVARIANT* value) override
  {
    if (!value) return E_POINTER;
    PROPVARIANT copy;
    // Copied before the old value is touched, so that running out of memory leaves the collection
    // as it was.
    HRESULT result = PropVariantCopy(&copy, value);
    if (FAILED(result)) return result;
    std::lock_guard<std::mutex> hold(m_lock);
    for (auto& pair : m_pairs) {
      if (SameKey(pair.first, key)) {
        // The pair keeps its place, so setting a key again changes neither the count nor the index
        // of any entry.
        PropVariantClear(&pair.second);
        pair.second = copy;
        return S_OK;
      }
    }
    // The string or reference in copy passes to the collection here, so it is not cleared in this
    // method.
    m_pairs.emplace_back(key, copy);
    return S_OK;
  }
  // The caller gets a copy to clear. On a missing key the output is left untouched, which is why
  // the typed getters initialise theirs first.
  HRESULT STDMETHODCALLTYPE GetValue(REFPROPERTYKEY key, PROPVARIANT* value) override
  {
    if (!value) return E_POINTER;
    std::lock_guard<std::mutex> hold(m_lock);
    for (const auto& pair : m_pairs)
      if (SameKey(pair.first, key)) return PropVariantCopy(value, &pair.second);
    return kNotFound;
  }
  HRESULT STDMETHODCALLTYPE SetUnsignedIntegerValue(REFPROPERTYKEY key, ULONG number) override
  {
    return SetTyped(key, VT_UI4, [number](PROPVARIANT& v) { v.ulVal = number; });
  }
  HRESULT STDMETHODCALLTYPE GetUnsignedIntegerValue(REFPROPERTYKEY key, ULONG* number) override
  {
    // GetTyped checks the pointer for null before it calls the lambda that writes through it.
    return GetTyped(
        key, VT_UI4, [number](const PROPVARIANT& v) { *number = v.ulVal; }, number);
  }
  HRESULT STDMETHODCALLTYPE SetErrorValue(REFPROPERTYKEY key, HRESULT error) override
  {
    return SetTyped(key, VT_ERROR, [error](PROPVARIANT& v) { v.scode = error; });
  }
  HRESULT STDMETHODCALLTYPE GetErrorValue(REFPROPERTYKEY key, HRESULT* error) override
  {
    return GetTyped(
        key, VT_ERROR, [error](const PROPVARIANT& v) { *error = v.scode; }, error);
  }
  HRESULT STDMETHODCALLTYPE SetIPortableDeviceValuesValue(REFPROPERTYKEY key,
                                                          IPortableDeviceValues* values) override
  {
    // The stored copy takes its own reference.
    return SetTyped(key, VT_UNKNOWN, [values](PROPVARIANT& v) { v.punkVal = values; });
  }
  HRESULT STDMETHODCALLTYPE GetIPortableDeviceValuesValue(REFPROPERTYKEY key,
                                                          IPortableDeviceValues** values) override
  {
    if (!values) return E_POINTER;
    *values = nullptr;
    PROPVARIANT value;
    PropVariantInit(&value);
    // The copy holds a reference of its own, QueryInterface adds one for the caller, and
    // PropVariantClear drops the copy's: from a count of 1 it goes to 2, 3 and back to 2.
    HRESULT result = GetValue(key, &value);
    if (FAILED(result)) return result;
    // A null collection can be stored under VT_UNKNOWN, so the pointer is checked as well as the
    // type.
    if (value.vt != VT_UNKNOWN || !value.punkVal) result = E_INVALIDARG;
    else result = value.punkVal->QueryInterface(IID_IPortableDeviceValues, reinterpret_cast<void**>(values));
    PropVariantClear(&value);
    return result;
  }

 private:
  ~Values() override
  {
    for (auto& pair : m_pairs) PropVariantClear(&pair.second);
  }

  // Builds a value that merely borrows what fill puts into it; SetValue stores its own copy.
  // Clearing the value here would release a reference that belongs to the caller.
  template <class Fill>
  HRESULT SetTyped(REFPROPERTYKEY key, VARTYPE type, Fill fill)
  {
    PROPVARIANT value;
    PropVariantInit(&value);
    value.vt = type;
    fill(value);
    return SetValue(key, &value);
  }

  // Reads a value of exactly the given type, without conversion: a key stored as VT_UI4 and read
  // through GetErrorValue gives E_INVALIDARG, and a missing key gives kNotFound. The output is
  // written on success alone.
  template <class Take, class Out>
  HRESULT GetTyped(REFPROPERTYKEY key, VARTYPE type, Take take, Out* out)
  {
    if (!out) return E_POINTER;
    PROPVARIANT value;
    PropVariantInit(&value);
    HRESULT result = GetValue(key, &value);
    if (FAILED(result)) return result;
    if (value.vt == type) take(value);
    else result = E_INVALIDARG;
    PropVariantClear(&value);
    return result;
  }

  // Guards m_pairs. GetValue takes it, so the typed getters must not hold it when they call.
  std::mutex m_lock;
  // In the order in which keys were first set, with one entry per key. SetValue keeps it so, and
  // GetAt's index relies on it.
  std::vector<std::pair<PROPERTYKEY, PROPVARIANT>> m_pairs;
};

// --- sensors -------------------------------------------------------------------

// What one kind of SDL sensor offers: its type and its three data fields,
// with the factor from SDL's unit to the Sensor API's.
struct Kind {
  SDL_SensorType sdlType;
  const GUID* type;
  // In the order x, y, z, which is also the order of SDL's data, so that one index serves for
  // both.
  const PROPERTYKEY* fields[3];
  double scale;
};
// SDL_STANDARD_GRAVITY is 9.80665, so an accelerometer value of 9.80665 becomes 1 g; a gyroscope
// value of pi becomes 180 degrees per second. Sensor and Report keep references into this table,
// which lasts as long as the program.
const Kind kKinds[] = {
    {SDL_SENSOR_ACCEL,
     &SENSOR_TYPE_ACCELEROMETER_3D,
     {&SENSOR_DATA_TYPE_ACCELERATION_X_G, &SENSOR_DATA_TYPE_ACCELERATION_Y_G,
      &SENSOR_DATA_TYPE_ACCELERATION_Z_G},
     1.0 / SDL_STANDARD_GRAVITY},  // m/s^2 to g
    {SDL_SENSOR_GYRO,
     &SENSOR_TYPE_GYROMETER_3D,
     {&SENSOR_DATA_TYPE_ANGULAR_VELOCITY_X_DEGREES_PER_SECOND,
      &SENSOR_DATA_TYPE_ANGULAR_VELOCITY_Y_DEGREES_PER_SECOND,
      &SENSOR_DATA_TYPE_ANGULAR_VELOCITY_Z_DEGREES_PER_SECOND},
     180.0 / 3.14159265358979323846},  // rad/s to degrees/s
};

// Null for a type with no entry in kKinds; the manager passes over such devices.
const Kind* KindOf(SDL_SensorType type)
{
  for (const Kind& kind : kKinds)
    if (kind.sdlType == type) return &kind;
  return nullptr;
}

// SDL's sensors, started on first use, with their events off (the sensors
// are read directly).
bool StartSensors()
{
  // The static runs the start once, even with several threads calling, and keeps the outcome:
  // after a failure later calls return false without another try.
  static const bool started = [] {
    if (SDL_InitSubSystem(SDL_INIT_SENSOR) != 0) {
      std::fprintf(stderr, "SDL sensors: %s\n", SDL_GetError());
      return false;
    }
    SDL_EventState(SDL_SENSORUPDATE, SDL_IGNORE);
    return true;
  }();
  return started;
}

// A snapshot of one reading. The values are converted when it is made and not changed afterwards,
// so a sink may keep the report while the sensor moves on, and no lock is needed.
class Report final : public winapi::ComObject<ISensorDataReport> {
 public:
  Report(const Kind& kind, const float* data) : ComObject(IID_ISensorDataReport), m_kind(kind)
  {
    for (int i = 0; i < 3; ++i) m_values[i] = double(data[i]) * kind.scale;
    // The time at which the report is made, not one that SDL gives for the reading.
    GetSystemTime(&m_time);
  }

  HRESULT STDMETHODCALLTYPE GetTimestamp(SYSTEMTIME* time) override
  {
    if (!time) return E_POINTER;
    *time = m_time;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetSensorValue(REFPROPERTYKEY field, PROPVARIANT* value) override
  {
    if (!value) return E_POINTER;
    PropVariantInit(value);
    // A field of another kind is not found: asking an accelerometer's report for an angular
    // velocity leaves the value empty and returns kNotFound.
    for (int i = 0; i < 3; ++i) {
      if (SameKey(field, *m_kind.fields[i])) {
        value->vt = VT_R8;
        value->dblVal = m_values[i];
        return S_OK;
      }
    }
    return kNotFound;
  }
  HRESULT STDMETHODCALLTYPE GetSensorValues(IPortableDeviceKeyCollection*,
                                            IPortableDeviceValues** values) override
  {
    if (values) *values = nullptr;
    return E_NOTIMPL;
  }

 private:
  const Kind& m_kind;
  double m_values[3] = {};
  SYSTEMTIME m_time = {};
};

// Owns its open SDL device and, while a sink is set, the thread that delivers to it. m_lock guards
// m_interest and m_stop. The sink pointer has no lock: it is changed only while the delivery
// thread is not running, which StopDelivery ensures by joining first.
class Sensor final : public winapi::ComObject<ISensor> {
 public:
  Sensor(SDL_Sensor* device, const Kind& kind) : ComObject(IID_ISensor), m_device(device), m_kind(kind) {}

  HRESULT STDMETHODCALLTYPE GetID(SENSOR_ID* id) override
  {
    if (!id) return E_POINTER;
    *id = SENSOR_ID{0x5d4e2f00, 0x0000, 0x0000, {0, 0, 0, 0, 0, 0, 0, 0}};
    // Sets the devices apart by SDL's instance number: instance 3 gives a first part of
    // 0x5d4e2f03.
    id->Data1 += unsigned(SDL_SensorGetInstanceID(m_device));
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetCategory(SENSOR_CATEGORY_ID* category) override
  {
    if (!category) return E_POINTER;
    *category = SENSOR_CATEGORY_MOTION;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetType(SENSOR_TYPE_ID* type) override
  {
    if (!type) return E_POINTER;
    *type = *m_kind.type;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetFriendlyName(BSTR* name) override
  {
    if (!name) return E_POINTER;
    const char* text = SDL_SensorGetName(m_device);
    std::wstring wide;
    // Through unsigned char, or a byte such as 0xE9 would be sign-extended where char is signed,
    // instead of becoming 0x00E9.
    for (const char* c = text ? text : ""; *c; ++c) wide.push_back(WCHAR((unsigned char)*c));
    *name = SysAllocString(wide.c_str());
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetProperty(REFPROPERTYKEY key, PROPVARIANT* value) override
  {
    if (!value) return E_POINTER;
    // Done before the key is checked, so that an unknown key leaves an empty value which the
    // caller can clear.
    PropVariantInit(value);
    if (!SameKey(key, SENSOR_PROPERTY_CURRENT_REPORT_INTERVAL)) return kNotFound;
    value->vt = VT_UI4;
    value->ulVal = m_interval.load();
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetProperties(IPortableDeviceKeyCollection*,
                                          IPortableDeviceValues** values) override
  {
    if (values) *values = nullptr;
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE GetSupportedDataFields(IPortableDeviceKeyCollection** fields) override
  {
    if (fields) *fields = nullptr;
    return E_NOTIMPL;
  }
  // Only the report interval can be set.
  HRESULT STDMETHODCALLTYPE SetProperties(IPortableDeviceValues* values,
                                          IPortableDeviceValues** results) override
  {
    if (!values) return E_POINTER;
    if (results) *results = nullptr;
    // Starts with one reference, which goes to the caller through results or is released at the
    // end.
    Values* answers = new Values();
    // One refused property turns the result into S_FALSE, which still passes SUCCEEDED(): an
    // interval of 16 sent with a change sensitivity is stored, and the answers hold S_OK for the
    // first and E_NOTIMPL for the second.
    bool allSet = true;
    DWORD count = 0;
    values->GetCount(&count);
    for (DWORD i = 0; i < count; ++i) {
      PROPERTYKEY key = {};
      PROPVARIANT value;
      PropVariantInit(&value);
      // The count and the items are fetched in separate calls, so an item may be gone by now; it
      // is skipped and gets no answer.
      if (FAILED(values->GetAt(i, &key, &value))) continue;
      HRESULT result = E_NOTIMPL;
      // An interval of any type but VT_UI4 is refused like an unknown property.
      if (SameKey(key, SENSOR_PROPERTY_CURRENT_REPORT_INTERVAL) && value.vt == VT_UI4) {
        // The delivery thread reads the interval anew each round but is not woken for it, so a
        // wait under way still ends at the old time.
        m_interval.store(value.ulVal);
        result = S_OK;
      }
      allSet = allSet && result == S_OK;
      answers->SetErrorValue(key, result);
      // GetAt handed out a copy, which may own a string or a reference.
      PropVariantClear(&value);
    }
    if (results) *results = answers;
    else answers->Release();
    return allSet ? S_OK : S_FALSE;
  }
  HRESULT STDMETHODCALLTYPE SupportsDataField(REFPROPERTYKEY field, VARIANT_BOOL* supported) override
  {
    if (!supported) return E_POINTER;
    *supported = VARIANT_FALSE;
    for (const PROPERTYKEY* own : m_kind.fields)
      if (SameKey(field, *own)) *supported = VARIANT_TRUE;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetState(SensorState* state) override
  {
    if (!state) return E_POINTER;
    *state = SENSOR_STATE_READY;
    return S_OK;
  }
  // Reads the device on the caller's thread, whether or not a sink is set. The new report's first
  // reference passes to the caller.
  HRESULT STDMETHODCALLTYPE GetData(ISensorDataReport** report) override
  {
    if (!report) return E_POINTER;
    *report = Read();
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE SupportsEvent(REFGUID event, VARIANT_BOOL* supported) override
  {
    if (!supported) return E_POINTER;
    bool known = winapi::SameGuid(event, SENSOR_EVENT_DATA_UPDATED) ||
                 winapi::SameGuid(event, SENSOR_EVENT_STATE_CHANGED);
    *supported = known ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetEventInterest(GUID** events, ULONG* count) override
  {
    if (!events || !count) return E_POINTER;
    std::lock_guard<std::mutex> hold(m_lock);
    *count = ULONG(m_interest.size());
    *events = nullptr;
    // No interest set gives a null array and a count of 0, with nothing for the caller to free.
    if (m_interest.empty()) return S_OK;
    *events = static_cast<GUID*>(CoTaskMemAlloc(m_interest.size() * sizeof(GUID)));
    if (!*events) return E_OUTOFMEMORY;
    std::copy(m_interest.begin(), m_interest.end(), *events);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE SetEventInterest(GUID* events, ULONG count) override
  {
    // A null array with a count of 0 is accepted. It empties the list, after which WantsData lets
    // data through again.
    if (!events && count) return E_POINTER;
    std::lock_guard<std::mutex> hold(m_lock);
    m_interest.assign(events, events + count);
    return S_OK;
  }
  // Reports go to the sink from a thread of this sensor while one is set.
  HRESULT STDMETHODCALLTYPE SetEventSink(ISensorEvents* sink) override
  {
    // The old thread has to be gone before the sink is replaced, since it uses m_sink without a
    // lock. A null sink therefore just stops the delivery.
    StopDelivery();
    if (!sink) return S_OK;
    // Held until StopDelivery, so that the sink outlives the thread that calls it.
    sink->AddRef();
    m_sink = sink;
    // StopDelivery leaves this set; a new thread would otherwise end at its first wait. No thread
    // runs here, so no lock is needed.
    m_stop = false;
    m_delivery = std::thread([this] { Deliver(); });
    return S_OK;
  }

 private:
  ~Sensor() override
  {
    // Before the device is closed, as the thread reads from it.
    StopDelivery();
    SDL_SensorClose(m_device);
  }

  // Makes a report that carries one reference for the caller. GetData and the delivery thread both
  // come through here.
  Report* Read()
  {
    // Zeros, so that a read which fails gives a report of zeros rather than of stray memory.
    float data[3] = {0, 0, 0};
    // SDL_SensorGetData returns the state of the last update, so without this call the reading
    // could be an old one.
    SDL_SensorUpdate();
    SDL_SensorGetData(m_device, data, 3);
    return new Report(m_kind, data);
  }

  // An empty list counts as interest in everything. Takes m_lock itself, so the caller must not
  // hold it: a std::mutex cannot be locked twice by one thread.
  bool WantsData()
  {
    std::lock_guard<std::mutex> hold(m_lock);
    if (m_interest.empty()) return true;
    for (const GUID& event : m_interest)
      if (winapi::SameGuid(event, SENSOR_EVENT_DATA_UPDATED)) return true;
    return false;
  }

  // The body of the delivery thread. It waits for an interval, then reads and reports, so the
  // first report comes one interval after the sink is set, and the time the sink takes adds to the
  // spacing. At the default of 50 ms that makes at most 20 reports a second.
  void Deliver()
  {
    std::unique_lock<std::mutex> hold(m_lock);
    for (;;) {
      // An interval of 0 becomes 1 ms, which keeps the loop from spinning without a pause.
      auto interval = std::chrono::milliseconds(m_interval.load() ? m_interval.load() : 1);
      // True means that m_stop is set; false means that the interval has run out and a report is
      // due.
      if (m_wake.wait_for(hold, interval, [this] { return m_stop; })) return;
      // Released for WantsData, which locks it again, and so that the sink can call methods such
      // as SetEventInterest from its callback without a deadlock.
      hold.unlock();
      if (WantsData()) {
        Report* report = Read();
        m_sink->OnDataUpdated(this, report);
        // Drops the reference that Read gave; a sink that wants to keep the report has to add its
        // own.
        report->Release();
      }
      hold.lock();
    }
  }

  // Does nothing when no sink is set, so the destructor may call it at any time.
  void StopDelivery()
  {
    if (m_delivery.joinable()) {
      {
        // Set under the lock so that the change cannot fall between the thread's check of m_stop
        // and its wait, where the wake-up would be lost for a whole interval.
        std::lock_guard<std::mutex> hold(m_lock);
        m_stop = true;
      }
      m_wake.notify_all();
      // Waits for a callback under way to finish; after this nothing uses the sink, and it can be
      // released.
      m_delivery.join();
    }
    if (m_sink) m_sink->Release();
    m_sink = nullptr;
  }

  SDL_Sensor* m_device;
  const Kind& m_kind;
  // Atomic because SetProperties and GetProperty use it without m_lock.
  std::atomic<ULONG> m_interval{50};  // milliseconds
  std::mutex m_lock;
  std::condition_variable m_wake;
  bool m_stop = false;
  std::vector<GUID> m_interest;
  ISensorEvents* m_sink = nullptr;
  std::thread m_delivery;
};

// Takes over one reference to each sensor in the vector and releases them when it goes. The list
// does not change after construction, so it is read without a lock.
class Collection final : public winapi::ComObject<ISensorCollection> {
 public:
  explicit Collection(std::vector<ISensor*> sensors)
      : ComObject(IID_ISensorCollection), m_sensors(std::move(sensors))
  {
  }

  HRESULT STDMETHODCALLTYPE GetAt(ULONG index, ISensor** sensor) override
  {
    if (!sensor) return E_POINTER;
    *sensor = nullptr;
    if (index >= m_sensors.size()) return E_INVALIDARG;
    *sensor = m_sensors[index];
    (*sensor)->AddRef();
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetCount(ULONG* count) override
  {
    if (!count) return E_POINTER;
    *count = ULONG(m_sensors.size());
    return S_OK;
  }

 private:
  ~Collection() override
  {
    for (ISensor* sensor : m_sensors) sensor->Release();
  }

  std::vector<ISensor*> m_sensors;
};

// Keeps no list of its own: each query opens the devices again and makes new Sensor objects, so an
// interval or sink set on one does not show on those of a later query.
class Manager final : public winapi::ComObject<ISensorManager> {
 public:
  Manager() : ComObject(IID_ISensorManager) {}

  HRESULT STDMETHODCALLTYPE GetSensorsByCategory(REFSENSOR_CATEGORY_ID category,
                                                 ISensorCollection** sensors) override
  {
    if (!sensors) return E_POINTER;
    *sensors = nullptr;
    // Both kinds in kKinds are motion sensors, so the two categories give the same list; any other
    // category is not found.
    if (!winapi::SameGuid(category, SENSOR_CATEGORY_ALL) &&
        !winapi::SameGuid(category, SENSOR_CATEGORY_MOTION))
      return kNotFound;
    std::vector<ISensor*> found;
    if (StartSensors()) {
      // SDL's device indexes can shift when a sensor comes or goes. The lock keeps an index on the
      // same device from the count through the type check to the opening.
      SDL_LockSensors();
      for (int index = 0, count = SDL_NumSensors(); index < count; ++index) {
        const Kind* kind = KindOf(SDL_SensorGetDeviceType(index));
        // Devices of other kinds are not opened, and one that fails to open is left out without
        // failing the query.
        SDL_Sensor* device = kind ? SDL_SensorOpen(index) : nullptr;
        if (device) found.push_back(new Sensor(device, *kind));
      }
      SDL_UnlockSensors();
    }
    // No sensor, like a failed start of SDL's sensors, is reported as kNotFound and not as an
    // empty collection.
    if (found.empty()) return kNotFound;
    *sensors = new Collection(std::move(found));
    return S_OK;
  }
  // The stand-in's sensors may always be read, so no one is asked.
  HRESULT STDMETHODCALLTYPE RequestPermissions(HWND, ISensorCollection* sensors, BOOL) override
  {
    return sensors ? S_OK : E_POINTER;
  }
};

// Passes a new object to the caller as the interface asked for. The object starts with one
// reference; QueryInterface makes it two on success and Release leaves the caller's one. If the
// interface is not supported, Release drops the first reference and the object goes.
template <class Object>
HRESULT Hand(Object* object, REFIID iid, LPVOID* out)
{
  HRESULT result = object->QueryInterface(iid, out);
  object->Release();
  return result;
}

}  // namespace

HRESULT winapi::CreateSensorManager(REFIID iid, LPVOID* object) { return Hand(new Manager(), iid, object); }

// Every call makes an empty collection of its own; nothing is shared between callers.
HRESULT winapi::CreatePortableDeviceValues(REFIID iid, LPVOID* object)
{
  return Hand(new Values(), iid, object);
}
