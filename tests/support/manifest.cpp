// Checks of a program file's application manifest, through the platform's activation context
// calls.
#include "manifest.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <msxml2.h>

#include <string.h>
#include <string>
#include <vector>

#include "code_page.h"
#include "path_text.h"
#include "program_file.h"

namespace {

constexpr WORD ManifestId = 1;

// The operating systems a program declares it was made for, by their identifiers.
struct SupportedOs {
    const char *name;
    GUID id;
};
const SupportedOs SupportedSystems[] = {
    {"Windows Vista",
     {0xe2011457, 0x1546, 0x43c5, {0xa5, 0xfe, 0x00, 0x8d, 0xee, 0xe3, 0xd3, 0xf0}}},
    {"Windows 7", {0x35138b9a, 0x5d96, 0x4fbd, {0x8e, 0x2d, 0xa2, 0x44, 0x02, 0x25, 0xf9, 0x3a}}},
    {"Windows 8", {0x4a2f28e3, 0x53b9, 0x4441, {0xba, 0x9c, 0xd6, 0x9d, 0x4a, 0x4a, 0x6e, 0x38}}},
    {"Windows 8.1", {0x1f676c76, 0x80e1, 0x4239, {0x95, 0xbb, 0x83, 0xd0, 0xf6, 0xd0, 0xda, 0x78}}},
    {"Windows 10 and 11",
     {0x8e0f7a12, 0xbfb3, 0x4fe8, {0xb9, 0xa5, 0x48, 0xfd, 0x50, 0xa1, 0x5a, 0x9a}}},
};

BOOL CALLBACK CollectManifestName(HMODULE, LPCSTR, LPSTR name, LONG_PTR names) {
    reinterpret_cast<std::vector<uintptr_t> *>(names)->push_back(reinterpret_cast<uintptr_t>(name));
    return TRUE;
}

BOOL CALLBACK CountLanguage(HMODULE, LPCSTR, LPCSTR, WORD, LONG_PTR count) {
    ++*reinterpret_cast<int *>(count);
    return TRUE;
}

// An activation context made from the program file's manifest resource; INVALID_HANDLE_VALUE
// when the platform cannot parse it.
HANDLE ActivationContextOfProgram(const char *programPath) {
    ACTCTXA context = {};
    context.cbSize = sizeof context;
    context.dwFlags = ACTCTX_FLAG_RESOURCE_NAME_VALID;
    context.lpSource = programPath;
    context.lpResourceName = MAKEINTRESOURCEA(ManifestId);
    return CreateActCtxA(&context);
}

// The bytes an activation-context query answers with; empty when it fails.
Block QueryContext(HANDLE context, ULONG infoClass, DWORD assemblyIndex = 0) {
    Block answer(4096);
    SIZE_T written = 0;
    DWORD index = assemblyIndex;
    if (!QueryActCtxW(0, context, assemblyIndex != 0 ? &index : nullptr, infoClass, answer.data(),
                      answer.size(), &written))
        return Block();
    answer.resize(written);
    return answer;
}

bool Holds(const Block &bytes, const void *part, size_t size) {
    for (size_t at = 0; at + size <= bytes.size(); ++at)
        if (memcmp(bytes.data() + at, part, size) == 0)
            return true;
    return false;
}

// The identities of the assemblies that the context holds beside the program's own, as
// "name,processorArchitecture=...,publicKeyToken=...,type=...,version=...".
std::vector<std::string> DependentAssemblies(HANDLE context) {
    std::vector<std::string> identities;
    const Block detail = QueryContext(context, ActivationContextDetailedInformation);
    if (detail.size() < sizeof(ACTIVATION_CONTEXT_DETAILED_INFORMATION))
        return identities;
    const auto *info =
        reinterpret_cast<const ACTIVATION_CONTEXT_DETAILED_INFORMATION *>(detail.data());
    // Assembly 1 is the program's own manifest.
    for (DWORD index = 2; index <= info->ulAssemblyCount; ++index) {
        const Block assembly =
            QueryContext(context, AssemblyDetailedInformationInActivationContext, index);
        if (assembly.size() < sizeof(ACTIVATION_CONTEXT_ASSEMBLY_DETAILED_INFORMATION))
            continue;
        const wchar_t *identity =
            reinterpret_cast<const ACTIVATION_CONTEXT_ASSEMBLY_DETAILED_INFORMATION *>(
                assembly.data())
                ->lpAssemblyEncodedAssemblyIdentity;
        identities.push_back(identity != nullptr ? Narrow(identity) : std::string());
    }
    return identities;
}

std::string Lower(std::string text) {
    for (char &c : text)
        c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    return text;
}

} // namespace

void ExpectOneManifestResource(const char *programPath, const char *committedManifestPath) {
    HMODULE file = LoadLibraryExA(programPath, nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(file, nullptr) << Utf8OfAnsi(programPath);
    std::vector<uintptr_t> names;
    EnumResourceNamesA(file, RT_MANIFEST, CollectManifestName, reinterpret_cast<LONG_PTR>(&names));
    int languages = 0;
    EnumResourceLanguagesA(file, RT_MANIFEST, MAKEINTRESOURCEA(ManifestId), CountLanguage,
                           reinterpret_cast<LONG_PTR>(&languages));
    Block embedded;
    HRSRC found = FindResourceA(file, MAKEINTRESOURCEA(ManifestId), RT_MANIFEST);
    if (found != nullptr) {
        const unsigned char *data =
            static_cast<const unsigned char *>(LockResource(LoadResource(file, found)));
        if (data != nullptr)
            embedded.assign(data, data + SizeofResource(file, found));
    }
    FreeLibrary(file);

    ASSERT_EQ(names.size(), 1u) << "manifest resources";
    EXPECT_EQ(names[0], static_cast<uintptr_t>(ManifestId));
    EXPECT_EQ(languages, 1) << "languages of manifest 1";
    const Block committed = ReadWholeFile(committedManifestPath);
    ASSERT_FALSE(committed.empty()) << Utf8OfAnsi(committedManifestPath);
    EXPECT_TRUE(embedded == committed) << "manifest 1 is not " << Utf8OfAnsi(committedManifestPath);
    std::string reason;
    EXPECT_TRUE(IsWellFormedXml(committedManifestPath, &reason)) << reason;
}

void ExpectManifestDeclarations(const char *programPath, bool commonControls6) {
    HANDLE context = ActivationContextOfProgram(programPath);
    ASSERT_NE(context, INVALID_HANDLE_VALUE)
        << "the platform cannot make an activation context of the manifest, error "
        << GetLastError() << " (Windows would refuse to start the program)";

    const Block level = QueryContext(context, RunlevelInformationInActivationContext);
    ASSERT_GE(level.size(), sizeof(ACTIVATION_CONTEXT_RUN_LEVEL_INFORMATION));
    const auto *runLevel =
        reinterpret_cast<const ACTIVATION_CONTEXT_RUN_LEVEL_INFORMATION *>(level.data());
    EXPECT_EQ(runLevel->RunLevel, ACTCTX_RUN_LEVEL_AS_INVOKER);
    EXPECT_EQ(runLevel->UiAccess, 0u);

    // The layout of an element differs between platform versions; the count leads, and the
    // identifiers are looked for in the answer.
    const Block compatibility = QueryContext(context, CompatibilityInformationInActivationContext);
    ASSERT_GE(compatibility.size(), 4u);
    EXPECT_EQ(U32(compatibility, 0), std::size(SupportedSystems)) << "supported systems";
    for (const SupportedOs &os : SupportedSystems)
        EXPECT_TRUE(Holds(compatibility, &os.id, sizeof os.id)) << "does not declare " << os.name;

    wchar_t setting[64] = {};
    SIZE_T written = 0;
    EXPECT_TRUE(QueryActCtxSettingsW(0, context, nullptr, L"dpiAware", setting, std::size(setting),
                                     &written))
        << "no dpiAware setting";
    EXPECT_EQ(Narrow(setting), "true") << "dpiAware"; // "true/pm" would be per monitor
    // The programs read the screen once and handle no WM_DPICHANGED: not per-monitor aware.
    EXPECT_FALSE(QueryActCtxSettingsW(0, context,
                                      L"http://schemas.microsoft.com/SMI/2016/WindowsSettings",
                                      L"dpiAwareness", setting, std::size(setting), &written))
        << "dpiAwareness " << Narrow(setting);

    const std::vector<std::string> dependencies = DependentAssemblies(context);
    if (commonControls6) {
        ASSERT_EQ(dependencies.size(), 1u);
        const std::string identity = Lower(dependencies[0]);
        for (const char *part :
             {"microsoft.windows.common-controls", "processorarchitecture=\"x86\"",
              "publickeytoken=\"6595b64144ccf1df\"", "version=\"6.0."})
            EXPECT_NE(identity.find(part), std::string::npos) << part << " in " << dependencies[0];
    } else {
        EXPECT_TRUE(dependencies.empty()) << dependencies[0];
    }
    ReleaseActCtx(context);
}

bool IsWellFormedXml(const char *path, std::string *reason) {
    *reason = "no XML document object";
    const HRESULT initialised = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    CLSID documentClass;
    IXMLDOMDocument *document = nullptr;
    bool wellFormed = false;
    if (SUCCEEDED(CLSIDFromProgID(L"Msxml2.DOMDocument.3.0", &documentClass)) &&
        SUCCEEDED(CoCreateInstance(documentClass, nullptr, CLSCTX_INPROC_SERVER,
                                   IID_IXMLDOMDocument, reinterpret_cast<void **>(&document)))) {
        document->put_async(VARIANT_FALSE);
        document->put_validateOnParse(VARIANT_FALSE);
        document->put_resolveExternals(VARIANT_FALSE);
        VARIANT source;
        VariantInit(&source);
        source.vt = VT_BSTR;
        source.bstrVal = SysAllocString(FromAnsi(path).c_str());
        VARIANT_BOOL loaded = VARIANT_FALSE;
        wellFormed = SUCCEEDED(document->load(source, &loaded)) && loaded == VARIANT_TRUE;
        reason->clear();
        IXMLDOMParseError *error = nullptr;
        BSTR text = nullptr;
        if (!wellFormed && SUCCEEDED(document->get_parseError(&error)) && error != nullptr) {
            if (SUCCEEDED(error->get_reason(&text)) && text != nullptr)
                *reason = Narrow(text);
            SysFreeString(text);
            error->Release();
        }
        VariantClear(&source);
        document->Release();
    }
    if (SUCCEEDED(initialised))
        CoUninitialize();
    return wellFormed;
}
