// The Sensor API: the sensor manager, collections of sensors, each sensor's
// settings, data fields and reports, and the event sink that receives the
// reports on the API's own threads. The stand-in offers the accelerometers
// and gyroscopes of SDL's sensor API; a machine without them has no sensors.
#pragma once
#include "winapi/com.h"
#include "winapi/oleauto.h"
#include "winapi/portabledevice.h"
#include "winapi/propvariant.h"
#include "winapi/time.h"
#include "winapi/user.h"

typedef GUID SENSOR_ID;
typedef GUID SENSOR_CATEGORY_ID;
typedef GUID SENSOR_TYPE_ID;
typedef REFGUID REFSENSOR_ID;
typedef REFGUID REFSENSOR_CATEGORY_ID;
typedef REFGUID REFSENSOR_TYPE_ID;

typedef enum SensorState {
  SENSOR_STATE_MIN = 0,
  SENSOR_STATE_READY = SENSOR_STATE_MIN,
  SENSOR_STATE_NOT_AVAILABLE = 1,
  SENSOR_STATE_NO_DATA = 2,
  SENSOR_STATE_INITIALIZING = 3,
  SENSOR_STATE_ACCESS_DENIED = 4,
  SENSOR_STATE_ERROR = 5,
  SENSOR_STATE_MAX = SENSOR_STATE_ERROR
} SensorState;

struct ISensor;
struct ISensorEvents;
struct ISensorManagerEvents;

// One report of a sensor: its time and the values of its data fields.
struct ISensorDataReport : public IUnknown {
  virtual HRESULT STDMETHODCALLTYPE GetTimestamp(SYSTEMTIME* time) = 0;
  // A copy of the field's value for the caller to clear; an error for a
  // field the report does not hold.
  virtual HRESULT STDMETHODCALLTYPE GetSensorValue(REFPROPERTYKEY field, PROPVARIANT* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetSensorValues(IPortableDeviceKeyCollection* fields,
                                                    IPortableDeviceValues** values) = 0;
};

struct ISensor : public IUnknown {
  virtual HRESULT STDMETHODCALLTYPE GetID(SENSOR_ID* id) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetCategory(SENSOR_CATEGORY_ID* category) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetType(SENSOR_TYPE_ID* type) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetFriendlyName(BSTR* name) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetProperty(REFPROPERTYKEY key, PROPVARIANT* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetProperties(IPortableDeviceKeyCollection* keys,
                                                  IPortableDeviceValues** values) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetSupportedDataFields(IPortableDeviceKeyCollection** fields) = 0;
  // Applies the settings it can; S_FALSE when some failed, with each key's
  // result (an error value) in *results.
  virtual HRESULT STDMETHODCALLTYPE SetProperties(IPortableDeviceValues* values,
                                                  IPortableDeviceValues** results) = 0;
  virtual HRESULT STDMETHODCALLTYPE SupportsDataField(REFPROPERTYKEY field, VARIANT_BOOL* supported) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetState(SensorState* state) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetData(ISensorDataReport** report) = 0;
  virtual HRESULT STDMETHODCALLTYPE SupportsEvent(REFGUID event, VARIANT_BOOL* supported) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetEventInterest(GUID** events, ULONG* count) = 0;
  virtual HRESULT STDMETHODCALLTYPE SetEventInterest(GUID* events, ULONG count) = 0;
  // The sink receives the sensor's events from now on (null: none); it is
  // held by reference.
  virtual HRESULT STDMETHODCALLTYPE SetEventSink(ISensorEvents* sink) = 0;
};

struct ISensorCollection : public IUnknown {
  virtual HRESULT STDMETHODCALLTYPE GetAt(ULONG index, ISensor** sensor) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetCount(ULONG* count) = 0;
};

// What an application implements to receive a sensor's events.
struct ISensorEvents : public IUnknown {
  virtual HRESULT STDMETHODCALLTYPE OnStateChanged(ISensor* sensor, SensorState state) = 0;
  virtual HRESULT STDMETHODCALLTYPE OnDataUpdated(ISensor* sensor, ISensorDataReport* report) = 0;
  virtual HRESULT STDMETHODCALLTYPE OnEvent(ISensor* sensor, REFGUID event, IPortableDeviceValues* data) = 0;
  virtual HRESULT STDMETHODCALLTYPE OnLeave(REFSENSOR_ID id) = 0;
};

// Made with CoCreateInstance(CLSID_SensorManager, ..., IID_ISensorManager, ...).
struct ISensorManager : public IUnknown {
  // The sensors of the category; HRESULT_FROM_WIN32(ERROR_NOT_FOUND) and no
  // collection when there are none.
  virtual HRESULT STDMETHODCALLTYPE GetSensorsByCategory(REFSENSOR_CATEGORY_ID category,
                                                         ISensorCollection** sensors) = 0;
  // Asks the user to let the program read the sensors.
  virtual HRESULT STDMETHODCALLTYPE RequestPermissions(HWND parent, ISensorCollection* sensors,
                                                       BOOL modal) = 0;
};

extern const CLSID CLSID_SensorManager;
extern const IID IID_ISensorManager;
extern const IID IID_ISensorCollection;
extern const IID IID_ISensor;
extern const IID IID_ISensorDataReport;
extern const IID IID_ISensorEvents;

// Categories, events, properties and data fields.
extern const GUID SENSOR_CATEGORY_ALL;
extern const GUID SENSOR_CATEGORY_MOTION;
extern const GUID SENSOR_TYPE_ACCELEROMETER_3D;
extern const GUID SENSOR_TYPE_GYROMETER_3D;
extern const GUID SENSOR_EVENT_DATA_UPDATED;
extern const GUID SENSOR_EVENT_STATE_CHANGED;
extern const PROPERTYKEY SENSOR_PROPERTY_CURRENT_REPORT_INTERVAL;
extern const PROPERTYKEY SENSOR_PROPERTY_CHANGE_SENSITIVITY;
extern const PROPERTYKEY SENSOR_DATA_TYPE_ACCELERATION_X_G;
extern const PROPERTYKEY SENSOR_DATA_TYPE_ACCELERATION_Y_G;
extern const PROPERTYKEY SENSOR_DATA_TYPE_ACCELERATION_Z_G;
extern const PROPERTYKEY SENSOR_DATA_TYPE_ANGULAR_VELOCITY_X_DEGREES_PER_SECOND;
extern const PROPERTYKEY SENSOR_DATA_TYPE_ANGULAR_VELOCITY_Y_DEGREES_PER_SECOND;
extern const PROPERTYKEY SENSOR_DATA_TYPE_ANGULAR_VELOCITY_Z_DEGREES_PER_SECOND;
extern const PROPERTYKEY SENSOR_DATA_TYPE_MAGNETIC_FIELD_STRENGTH_X_MILLIGAUSS;
extern const PROPERTYKEY SENSOR_DATA_TYPE_MAGNETIC_FIELD_STRENGTH_Y_MILLIGAUSS;
extern const PROPERTYKEY SENSOR_DATA_TYPE_MAGNETIC_FIELD_STRENGTH_Z_MILLIGAUSS;
extern const PROPERTYKEY SENSOR_DATA_TYPE_LIGHT_LEVEL_LUX;
