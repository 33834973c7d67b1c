// The engine's sensors on the Windows Sensor API: the state kept from the
// set-up, and the event sink that stores each report's reading in
// TYN::SensorReadings (platform/seam/Sensors.h).
#pragma once

#include <windows.h>
#include <portabledevicetypes.h>
#include <propidl.h>
#include <sensorsapi.h>

#include <atomic>

// Receives the sensors' events on the Sensor API's threads. It is made once
// and never freed: Release only counts down.
class cSensorEventSink : public ISensorEvents {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;
  HRESULT STDMETHODCALLTYPE OnStateChanged(ISensor* sensor, SensorState state) override;
  // Stores the reading when the sensor is one of the engine's.
  HRESULT STDMETHODCALLTYPE OnDataUpdated(ISensor* sensor, ISensorDataReport* report) override;
  HRESULT STDMETHODCALLTYPE OnEvent(ISensor* sensor, REFGUID event, IPortableDeviceValues* data) override;
  HRESULT STDMETHODCALLTYPE OnLeave(REFSENSOR_ID id) override;

  LONG GetReferenceCount() const { return m_references.load(); }

 private:
  std::atomic<LONG> m_references{0};
};

namespace TYN {

struct cSensorState {
  ISensorManager* manager = nullptr;
  ISensorCollection* sensors = nullptr;
  // One sensor per kind, or null; each holds a reference.
  ISensor* accelerometer = nullptr;
  ISensor* gyrometer = nullptr;
  ISensor* magnetometer = nullptr;
  ISensor* light = nullptr;
  cSensorEventSink* sink = nullptr;
  ISensorEvents* events = nullptr;  // the sink's interface, with one reference
};
// Written by the set-up on the main thread before any report can arrive.
cSensorState& PlatformSensors();

}  // namespace TYN
