// The stand-in's Sensor API on SDL's sensors, and its portable-device value
// collections: what a machine without sensors answers, and how values,
// errors and nested collections are kept and released.
#include <windows.h>
#include <objbase.h>
#include <portabledevicetypes.h>
#include <propidl.h>
#include <sensors.h>
#include <sensorsapi.h>

#include <SDL.h>
#include <gtest/gtest.h>

#include "standin/joystick_testing.h"

namespace {

template <class Interface>
Interface* Create(REFCLSID classId, REFIID iid)
{
  Interface* object = nullptr;
  EXPECT_EQ(CoCreateInstance(classId, nullptr, CLSCTX_INPROC_SERVER, iid, reinterpret_cast<void**>(&object)),
            S_OK);
  return object;
}

// The count is compared with the one at the start, not with zero, so allocations that were already
// live before a test do not fail it.
class StandInSensors : public testing::Test {
 protected:
  void SetUp() override { m_liveAtStart = standin::LiveComAllocations(); }
  void TearDown() override { EXPECT_EQ(standin::LiveComAllocations(), m_liveAtStart); }
  int m_liveAtStart = 0;
};

TEST_F(StandInSensors, WithoutSensorsNoneAreFound)
{
  ISensorManager* manager = Create<ISensorManager>(CLSID_SensorManager, IID_ISensorManager);
  ASSERT_NE(manager, nullptr);
  // Starts as a junk non-null pointer, so that the null check below proves the failing call
  // cleared it.
  ISensorCollection* sensors = reinterpret_cast<ISensorCollection*>(1);
  const HRESULT found = manager->GetSensorsByCategory(SENSOR_CATEGORY_ALL, &sensors);
  // The manager has started SDL's sensors.
  if (SDL_NumSensors() == 0) {
    EXPECT_EQ(found, HRESULT(0x80070490));  // HRESULT_FROM_WIN32(ERROR_NOT_FOUND)
    EXPECT_EQ(sensors, nullptr);
  } else if (sensors) {
    // With sensors present the result is not checked, but the collection must still be released or
    // TearDown's count is off.
    sensors->Release();
  }
  // A category the stand-in has no sensors of.
  EXPECT_EQ(manager->GetSensorsByCategory(SENSOR_TYPE_GYROMETER_3D, &sensors), HRESULT(0x80070490));
  EXPECT_EQ(manager->Release(), 0u);
}

TEST_F(StandInSensors, OnlyItsOwnClassesAreCreated)
{
  void* object = reinterpret_cast<void*>(1);
  EXPECT_EQ(CoCreateInstance(SENSOR_CATEGORY_ALL, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, &object),
            REGDB_E_CLASSNOTREG);
  EXPECT_EQ(object, nullptr);
  // No object lives at address 1, so aggregation has to be refused without calling through the
  // pointer.
  IUnknown* outer = reinterpret_cast<IUnknown*>(1);
  EXPECT_EQ(CoCreateInstance(CLSID_PortableDeviceValues, outer, CLSCTX_INPROC_SERVER, IID_IUnknown, &object),
            CLASS_E_NOAGGREGATION);
  // The class is known here but lacks the interface, which gives a different error from an unknown
  // class.
  EXPECT_EQ(CoCreateInstance(CLSID_SensorManager, nullptr, CLSCTX_INPROC_SERVER, IID_ISensor, &object),
            E_NOINTERFACE);
  EXPECT_EQ(object, nullptr);
}

TEST_F(StandInSensors, ValuesKeepOneValuePerKey)
{
  IPortableDeviceValues* values =
      Create<IPortableDeviceValues>(CLSID_PortableDeviceValues, IID_IPortableDeviceValues);
  ASSERT_NE(values, nullptr);
  const PROPERTYKEY& interval = SENSOR_PROPERTY_CURRENT_REPORT_INTERVAL;
  ULONG number = 0;
  EXPECT_EQ(values->GetUnsignedIntegerValue(interval, &number), HRESULT(0x80070490));
  EXPECT_EQ(values->SetUnsignedIntegerValue(interval, 50), S_OK);
  // The second set replaces 50 with 75 under the same key instead of adding an entry.
  EXPECT_EQ(values->SetUnsignedIntegerValue(interval, 75), S_OK);
  EXPECT_EQ(values->GetUnsignedIntegerValue(interval, &number), S_OK);
  EXPECT_EQ(number, 75u);
  HRESULT error = S_OK;
  EXPECT_EQ(values->GetErrorValue(interval, &error), E_INVALIDARG);  // not an error value

  PROPVARIANT lux;
  PropVariantInit(&lux);
  lux.vt = VT_R8;
  lux.dblVal = 1.0;
  EXPECT_EQ(values->SetValue(SENSOR_DATA_TYPE_LIGHT_LEVEL_LUX, &lux), S_OK);
  EXPECT_EQ(values->SetErrorValue(SENSOR_PROPERTY_CHANGE_SENSITIVITY, E_NOTIMPL), S_OK);
  // The call's own result is S_OK; the stored E_NOTIMPL comes back through the pointer.
  EXPECT_EQ(values->GetErrorValue(SENSOR_PROPERTY_CHANGE_SENSITIVITY, &error), S_OK);
  EXPECT_EQ(error, E_NOTIMPL);

  DWORD count = 0;
  EXPECT_EQ(values->GetCount(&count), S_OK);
  // Four sets were made on three different keys.
  EXPECT_EQ(count, 3u);
  PROPERTYKEY key = {};
  PROPVARIANT value;
  PropVariantInit(&value);
  EXPECT_EQ(values->GetAt(1, &key, &value), S_OK);
  EXPECT_TRUE(IsEqualGUID(key.fmtid, SENSOR_DATA_TYPE_LIGHT_LEVEL_LUX.fmtid));
  EXPECT_EQ(key.pid, SENSOR_DATA_TYPE_LIGHT_LEVEL_LUX.pid);
  EXPECT_EQ(value.vt, VT_R8);
  EXPECT_EQ(value.dblVal, 1.0);
  // Three entries have indexes 0 to 2, so 3 is the first one past the end.
  EXPECT_EQ(values->GetAt(3, &key, &value), E_INVALIDARG);
  EXPECT_EQ(values->Release(), 0u);
}

TEST_F(StandInSensors, NestedValuesAreHeldByReference)
{
  IPortableDeviceValues* outer =
      Create<IPortableDeviceValues>(CLSID_PortableDeviceValues, IID_IPortableDeviceValues);
  IPortableDeviceValues* inner =
      Create<IPortableDeviceValues>(CLSID_PortableDeviceValues, IID_IPortableDeviceValues);
  ASSERT_TRUE(outer && inner);
  EXPECT_EQ(outer->SetIPortableDeviceValuesValue(SENSOR_PROPERTY_CHANGE_SENSITIVITY, inner), S_OK);
  // Create gave one reference and the set added a second, so this release leaves 1.
  EXPECT_EQ(inner->Release(), 1u);  // the outer collection keeps it

  IPortableDeviceValues* back = nullptr;
  EXPECT_EQ(outer->GetIPortableDeviceValuesValue(SENSOR_PROPERTY_CHANGE_SENSITIVITY, &back), S_OK);
  EXPECT_EQ(back, inner);
  // The getter added a reference for the caller, from 1 to 2, which has to be released here.
  EXPECT_EQ(back->Release(), 1u);

  // A value taken out is a copy with its own reference, which clearing drops.
  PROPVARIANT value;
  PropVariantInit(&value);
  EXPECT_EQ(outer->GetValue(SENSOR_PROPERTY_CHANGE_SENSITIVITY, &value), S_OK);
  EXPECT_EQ(value.vt, VT_UNKNOWN);
  EXPECT_EQ(PropVariantClear(&value), S_OK);
  EXPECT_EQ(value.vt, VT_EMPTY);
  EXPECT_EQ(outer->Release(), 0u);  // and the inner one goes with it (checked in TearDown)
}

}  // namespace
