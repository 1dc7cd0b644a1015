#include "win32_kit/com_ptr.h"

#include <gtest/gtest.h>

#include <shlobj.h>

namespace win32_kit {
namespace {

// An object that counts the references handed out and given back.
class Counted : public IUnknown {
public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** out) override {
    *out = this;
    AddRef();
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references; }
  ULONG STDMETHODCALLTYPE Release() override { return --references; }

  ULONG references = 0;
};

// What a COM call that hands out a reference does with its out parameter.
void HandOut(Counted& object, Counted** out) {
  object.AddRef();
  *out = &object;
}

TEST(ComPtr, GivesBackEveryReferenceItWasHanded) {
  Counted first, second;
  {
    ComPtr<Counted> pointer;
    EXPECT_FALSE(pointer);
    HandOut(first, pointer.Out());
    EXPECT_EQ(pointer.Get(), &first);
    EXPECT_EQ(first.references, 1u);
    // Handed another one, the pointer lets the first go.
    HandOut(second, pointer.Out());
    EXPECT_EQ(first.references, 0u);
    EXPECT_EQ(second.references, 1u);
    ComPtr<IUnknown> other;
    ASSERT_EQ(pointer->QueryInterface(IID_IUnknown, other.OutUntyped()), S_OK);
    EXPECT_EQ(second.references, 2u);
  }
  EXPECT_EQ(second.references, 0u);
}

TEST(ComScope, AnObjectOfTheSystemCanBeMadeWhileItLasts) {
  ComScope com;
  ComPtr<IUnknown> link;
  ASSERT_EQ(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, link.OutUntyped()), S_OK);
  EXPECT_TRUE(link);
}

}  // namespace
}  // namespace win32_kit
