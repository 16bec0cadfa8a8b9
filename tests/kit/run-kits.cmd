@echo off
rem run-kits.cmd KITS REPORTS [KIT HOST]
rem Runs every util.windows test kit under the folder KITS (each unzipped
rem kit's folder, with its run-tests.cmd) as the kit's README.txt says, in
rem this console, its report into REPORTS\<kit>.txt, and judges each report
rem with verdict.lua, run by the kit's own lua\lua.exe: one line per kit,
rem "PASS <kit>: ..." or "FAIL <kit>: ...", each line within 80 columns,
rem and a path alone on a line of its own. The exit code is 0 only when
rem every kit passed, and 1 when none was found.
rem With KIT and HOST, it runs only the kit whose folder's name ends in KIT
rem ("-lua5.4-win64-tests"), in a copy in %TEMP% whose lua-ucrt host is
rem the lua.exe and Lua DLL in the folder HOST (a Lua built by another
rem compiler), named <kit>-<HOST's name> in its verdict and its report.
rem It uses no && or ||: Wine's cmd, where make test runs it, runs what
rem follows them whatever the command before gave.
setlocal EnableExtensions
set "HERE=%~dp0"
set "KITS=%~f1"
set "REPORTS=%~f2"
set "ONLY=%~3"
set "HOST=%~f4"
if "%~2"=="" (
  echo usage: run-kits.cmd KITS REPORTS [KIT HOST]
  exit /b 2
)
if not exist "%REPORTS%\" mkdir "%REPORTS%"
set found=0
set failed=0
for /r "%KITS%" %%f in (run-tests.cmd) do if exist "%%f" call :kit "%%~dpf"
if %found%==0 (
  if defined ONLY echo FAIL no kit whose name ends in %ONLY% under
  if not defined ONLY echo FAIL no kit under
  echo     %KITS%
  exit /b 1
)
exit /b %failed%

rem :kit FOLDER\ runs the kit in FOLDER\, or in a copy of it with HOST's Lua.
:kit
set "kit=%~1"
set "kit=%kit:~0,-1%"
for %%d in ("%kit%") do set "name=%%~nxd"
set "report=%REPORTS%\%name%.txt"
if defined ONLY (
  call set "rest=%%name:%ONLY%=%%"
  call :only_ends
  if errorlevel 1 exit /b 0
  set /a found+=1
  for %%h in ("%HOST%") do set "name=%name%-%%~nxh"
)
rem A block of its own: cmd reads the new name only after the block that set it.
if defined ONLY (
  set "report=%REPORTS%\%name%.txt"
  set "copy=%TEMP%\%name%"
  call :with_host
  if errorlevel 1 exit /b 0
  set "kit=%TEMP%\%name%"
)
if not defined ONLY set /a found+=1
pushd "%kit%"
call run-tests.cmd > "%report%" 2>&1
set status=%ERRORLEVEL%
popd
if not exist "%kit%\lua\lua.exe" (
  echo FAIL %name%: no lua\lua.exe in it to judge its report with
  set failed=1
) else (
  "%kit%\lua\lua.exe" "%HERE%verdict.lua" "%kit%" "%report%" %status%
  if errorlevel 1 set failed=1
)
if defined ONLY rmdir /s /q "%kit%"
exit /b 0

rem :only_ends succeeds where the kit's name ends in ONLY.
:only_ends
if "%rest%%ONLY%"=="%name%" exit /b 0
exit /b 1

rem :with_host copies the kit to %copy% and puts HOST's Lua in its lua-ucrt.
:with_host
if exist "%copy%" rmdir /s /q "%copy%"
xcopy /e /i /q /y "%kit%" "%copy%" > nul
if errorlevel 1 (
  echo FAIL %name%: could not copy it to
  echo     %copy%
  set failed=1
  exit /b 1
)
if not exist "%copy%\lua-ucrt\lua.exe" (
  echo FAIL %name%: no lua-ucrt host to put the Lua of this folder in:
  echo     %HOST%
  set failed=1
  exit /b 1
)
if not exist "%HOST%\lua.exe" goto no_host
if not exist "%HOST%\lua*.dll" goto no_host
copy /y "%HOST%\lua.exe" "%copy%\lua-ucrt\" > nul
copy /y "%HOST%\lua*.dll" "%copy%\lua-ucrt\" > nul
exit /b 0
:no_host
echo FAIL %name%: no lua.exe and Lua DLL in
echo     %HOST%
set failed=1
exit /b 1
