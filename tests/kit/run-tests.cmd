@echo off
rem Runs every test program of the kit and writes its results into results\ beside this file,
rem or into the folder given:  run-tests.cmd [RESULTS-FOLDER]
rem The registry values that the tests change are saved first and put back at the end.
rem After a run that was killed:  run-tests.cmd /restore  shows what it would put back and
rem asks (/yes: without asking);  run-tests.cmd /discard  deletes what it saved.
rem Started by a double click (or by the Sandbox's logon) the window stays open at the end.
rem That is when cmd.exe's command line names this file (not so at a prompt) and the runner
rem finds its console made for this run alone: only this cmd.exe and the runner attached, input
rem and output that console. Started by a prompt, PowerShell or a program (cmd /c too), the
rem console has their processes as well, or the output goes to a file or pipe: no wait.
rem The command line is read with delayed expansion, so that no character of the folder's name
rem is taken for a command.
setlocal EnableDelayedExpansion
set "kit_line=!cmdcmdline!"
set "kit_pause="
if /i not "!kit_line:%~nx0=!"=="!kit_line!" set "kit_pause=--pause"
endlocal & set "kit_pause=%kit_pause%"
"%~dp0tools\run-kit.exe" %kit_pause% %*
exit /b %errorlevel%
