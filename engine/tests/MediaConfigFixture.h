// The media configuration of the engine's reading tests, and the product list
// it gives when the first product is not installed, two of its three tools are
// (one in the expected version, one older), and the second product is
// installed in version 2.0.
#pragma once

namespace mediafixture {

// A product with three tools and a product without tools, a Product under
// another parent that is not read, and values that need escaping.
const char* const kTwoProducts = R"(<?xml version="1.0" encoding="UTF-8"?>
<MediaConfiguration>
  <MediaMessage>Welcome to Quenmark</MediaMessage>
  <CustomFinishDialogText>finish.txt</CustomFinishDialogText>
  <Products>
    <Product>
      <CodeName>QSTUDIO</CodeName>
      <Version>9.1.032</Version>
      <Platform>x86</Platform>
      <PackageBuildDate>2026-11-02</PackageBuildDate>
      <DisplayName>Quenmark Studio</DisplayName>
      <Descripton>misspelt, not copied</Descripton>
      <Description/>
      <Installer>"setup\studio setup.exe" /q</Installer>
      <InstallerProductCode>{11111111-1111-1111-1111-111111111111},{22222222-2222-2222-2222-222222222222}</InstallerProductCode>
      <Url>http://example.com/?a=1&amp;b=2</Url>
      <!-- tools: installed, not installed, installed in an older version -->
      <Tool type="install">
        <CodeName>QTOOLA</CodeName>
        <Version>1.0</Version>
        <InstallerProductCode>{AAAAAAAA-0000-0000-0000-000000000001}</InstallerProductCode>
        <DisplayName>Tool A</DisplayName>
      </Tool>
      <Tool type="install">
        <CodeName>QTOOLB</CodeName>
        <Version>1.0</Version>
        <InstallerProductCode>{AAAAAAAA-0000-0000-0000-000000000002}</InstallerProductCode>
      </Tool>
      <Tool>
        <CodeName>QTOOLC</CodeName>
        <Version>2.0</Version>
        <InstallerProductCode>{AAAAAAAA-0000-0000-0000-000000000003}</InstallerProductCode>
      </Tool>
      <TechSupportUrl>http://support.example.com</TechSupportUrl>
    </Product>
    <!-- the second product -->
    <Product>
      <CodeName>QVIEW</CodeName>
      <Version>2.1</Version>
      <Platform></Platform>
      <DisplayName>Quenmark Viewer &lt;beta&gt;</DisplayName>
      <Installer>viewer\setup.exe</Installer>
      <InstallerProductCode>{33333333-3333-3333-3333-333333333333}</InstallerProductCode>
    </Product>
  </Products>
  <Elsewhere><Product><CodeName>NOTREAD</CodeName></Product></Elsewhere>
</MediaConfiguration>
)";

const char* const kTwoProductsList =
    "<Product>"
    "\n<CodeName>QSTUDIO</CodeName>"
    "\n<Version>9.1.032</Version>"
    "\n<Platform>x</Platform>"
    "\n<PackageBuildDate>2026-11-02</PackageBuildDate>"
    "\n<DisplayName>Quenmark Studio</DisplayName>"
    "\n<Description></Description>"
    "\n<Installer>&quot;setup\\studio setup.exe&quot; /q</Installer>"
    "\n<InstallerProductCode>{11111111-1111-1111-1111-111111111111},{22222222-2222-2222-2222-222222222222}"
    "</InstallerProductCode>"
    "\n<Url>http://example.com/?a=1&amp;b=2</Url>"
    "\n<TechSupportUrl>http://support.example.com</TechSupportUrl>"
    "<InstalledInfo><Version>9.1.032 (partial)</Version><SupportType></SupportType><SupportStatus></SupportStatus>"
    "</InstalledInfo>"
    "</Product>"
    "<Product>"
    "\n<CodeName>QVIEW</CodeName>"
    "\n<Version>2.1</Version>"
    "\n<Platform></Platform>"
    "\n<DisplayName>Quenmark Viewer &lt;beta&gt;</DisplayName>"
    "\n<Installer>viewer\\setup.exe</Installer>"
    "\n<InstallerProductCode>{33333333-3333-3333-3333-333333333333}</InstallerProductCode>"
    "<InstalledInfo><Version>2.0</Version><SupportType></SupportType><SupportStatus></SupportStatus></InstalledInfo>"
    "</Product>";

// The product codes of the fixture.
const char* const kToolAInstalled = "{AAAAAAAA-0000-0000-0000-000000000001}";
const char* const kToolBCode = "{AAAAAAAA-0000-0000-0000-000000000002}";
const char* const kToolCOlder = "{AAAAAAAA-0000-0000-0000-000000000003}";
const char* const kViewerCode = "{33333333-3333-3333-3333-333333333333}";

}  // namespace mediafixture
