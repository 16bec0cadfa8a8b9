@echo off
rem msvc-lua.cmd SOURCES OUT ARCH
rem Lua 5.4 built by Visual C++ for ARCH (x86 or x64) from the first folder
rem under SOURCES that holds lua.c, as LuaBinaries builds it: the library
rem as lua54.dll, with the flags of Lua's own Makefile for 5.4
rem (LUA_COMPAT_5_3), and lua.exe on it, both on the C runtime's DLL (/MD,
rem the Universal CRT for Visual C++ 2015 and later), into the folder OUT.
rem Its Visual C++ is the newest that vswhere.exe finds, set up for ARCH by
rem its vcvarsall.bat. run-kits.cmd then runs the lua5.4 kit of that
rem width with this Lua as its lua-ucrt host.
setlocal EnableExtensions
set "OUT=%~f2"
set "SRC="
for /r "%~1" %%f in (lua.c) do if exist "%%f" if not defined SRC set "SRC=%%~dpf"
if not defined SRC (
  echo msvc-lua.cmd: no lua.c under %~1
  exit /b 1
)
set "VSWHERE=%ProgramFiles(x86)%\Microsoft Visual Studio\Installer\vswhere.exe"
set "VS="
for /f "usebackq delims=" %%i in (`"%VSWHERE%" -latest -products * -requires Microsoft.VisualStudio.Component.VC.Tools.x86.x64 -property installationPath`) do set "VS=%%i"
if not defined VS (
  echo msvc-lua.cmd: vswhere.exe found no Visual C++
  exit /b 1
)
call "%VS%\VC\Auxiliary\Build\vcvarsall.bat" %~3 || exit /b 1
if not exist "%OUT%\objects\" mkdir "%OUT%\objects"
cd /d "%OUT%" || exit /b 1
set "FLAGS=/nologo /MD /O2 /W3 /DLUA_COMPAT_5_3 /D_CRT_SECURE_NO_WARNINGS"
for %%f in ("%SRC%l*.c") do (
  if /i not "%%~nf"=="lua" if /i not "%%~nf"=="luac" if /i not "%%~nf"=="ltests" (
    cl %FLAGS% /DLUA_BUILD_AS_DLL /c /Foobjects\ "%%f" || exit /b 1
  )
)
link /nologo /DLL /OUT:lua54.dll objects\*.obj || exit /b 1
cl %FLAGS% /DLUA_BUILD_AS_DLL "%SRC%lua.c" lua54.lib /Fe:lua.exe || exit /b 1
lua.exe -v || exit /b 1
