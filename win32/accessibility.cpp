/*
 * Attaches an accessible name and description to windows through the MSAA annotation service, and
 * raises the events that tell listeners of changes. A name is handed over as a fixed string, while
 * a description is worked out at each query by a reference-counted callback object. Without the
 * service, name() and describeWith() do nothing, yet the events still go out.
 */
#include "accessibility.h"

#include <initguid.h>
#include <oleacc.h>

#ifndef EVENT_OBJECT_LIVEREGIONCHANGED
#define EVENT_OBJECT_LIVEREGIONCHANGED 0x8019
#endif

// Answers the one property it serves, the description, by asking the game.
struct Accessibility::DescriptionServer final : IAccPropServer
{
    std::function<std::wstring()> describe;
    // The first reference belongs to Accessibility, whose destructor gives it back; the object
    // deletes itself when the last holder lets go.
    LONG references = 1;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void **object) override
    {
        if (!object)
            return E_POINTER;
        if (IsEqualIID(id, IID_IUnknown) || IsEqualIID(id, IID_IAccPropServer)) {
            *object = static_cast<IAccPropServer *>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ULONG(InterlockedIncrement(&references)); }
    ULONG STDMETHODCALLTYPE Release() override
    {
        const LONG left = InterlockedDecrement(&references);
        if (left == 0)
            delete this;
        return ULONG(left);
    }
    // Success with hasProperty false leaves the control's usual answer in place. The caller frees
    // the string returned in value.
    HRESULT STDMETHODCALLTYPE GetPropValue(const BYTE *, DWORD, MSAAPROPID property, VARIANT *value,
                                           BOOL *hasProperty) override
    {
        *hasProperty = FALSE;
        VariantInit(value);
        if (!IsEqualGUID(property, PROPID_ACC_DESCRIPTION) || !describe)
            return S_OK;
        const std::wstring text = describe();
        value->vt = VT_BSTR;
        value->bstrVal = SysAllocString(text.c_str());
        *hasProperty = value->bstrVal != nullptr;
        return S_OK;
    }
};

Accessibility::Accessibility()
{
    const HRESULT started = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    // S_FALSE, meaning COM already runs on this thread, counts as success and needs its own
    // CoUninitialize; a failed call must not be balanced by one.
    comStarted_ = SUCCEEDED(started);
    if (FAILED(CoCreateInstance(CLSID_AccPropServices, nullptr, CLSCTX_INPROC_SERVER, IID_IAccPropServices,
                                reinterpret_cast<void **>(&services_))))
        services_ = nullptr;
}

Accessibility::~Accessibility()
{
    // The annotation is cleared while the service still exists, and COM closes last, after both
    // interfaces are released.
    if (services_) {
        if (described_)
            services_->ClearHwndProps(described_, DWORD(OBJID_CLIENT), CHILDID_SELF, &PROPID_ACC_DESCRIPTION, 1);
        services_->Release();
    }
    if (server_)
        server_->Release();
    if (comStarted_)
        CoUninitialize();
}

void Accessibility::name(HWND control, const wchar_t *name)
{
    if (services_)
        services_->SetHwndPropStr(control, DWORD(OBJID_CLIENT), CHILDID_SELF, PROPID_ACC_NAME, name);
}

void Accessibility::describeWith(HWND control, std::function<std::wstring()> describe)
{
    if (!services_)
        return;
    if (!server_)
        server_ = new DescriptionServer;
    server_->describe = std::move(describe);
    described_ = control;
    services_->SetHwndPropServer(control, DWORD(OBJID_CLIENT), CHILDID_SELF, &PROPID_ACC_DESCRIPTION, 1, server_,
                                 ANNO_THIS);
}

void Accessibility::descriptionChanged(HWND control)
{
    NotifyWinEvent(EVENT_OBJECT_DESCRIPTIONCHANGE, control, OBJID_CLIENT, CHILDID_SELF);
}

void Accessibility::liveRegionChanged(HWND region)
{
    // The events carry no text: listeners read the name back, so the new one must be set before
    // this call.
    NotifyWinEvent(EVENT_OBJECT_NAMECHANGE, region, OBJID_CLIENT, CHILDID_SELF);
    NotifyWinEvent(EVENT_OBJECT_LIVEREGIONCHANGED, region, OBJID_CLIENT, CHILDID_SELF);
}
