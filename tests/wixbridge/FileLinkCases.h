#pragma once

// Requests of the bus method createFileLink (the JSON text of its argument)
// and where each link goes, or "fail" where nothing may be written.

struct FileLinkCase {
    const char* fields; // JSON text
    const char* answer; // "desktop/NAME" or "programs/NAME" for the folder it goes to, or "fail"
};
inline const FileLinkCase kFileLinkCases[] = {
    {R"({"exe_path": "C:\\P\\tool.exe", "description": "Tool"})", "programs/tool.lnk"},
    {R"({"exe_path": "C:\\P\\tool.exe", "description": "", "destination": "elsewhere"})", "programs/tool.lnk"},
    {R"({"exe_path": "C:\\", "description": "Drive"})", "programs/C.lnk"},
    {R"({"exe_path": "C:\\P\\tool.exe", "description": "", "destination": "desktop"})", "desktop/tool.lnk"},
    {R"({"description": "Tool"})", "fail"},
    {R"({})", "fail"},
    {R"("C:\\P\\tool.exe")", "fail"},
    {R"({"exe_path": "C:\\P\\tool.exe", "description": "", "shortcutname": "..\\up"})", "fail"},
    {R"({"exe_path": "C:\\P\\tool.exe", "description": "", "shortcutname": "a\u0001b"})", "fail"},
    // U+0000 in any text field.
    {R"({"exe_path": "C:\\App\u0000\\evil.exe", "description": "", "shortcutname": "App"})", "fail"},
    {R"({"exe_path": "C:\\P\\tool.exe", "description": "a\u0000b"})", "fail"},
    {R"({"exe_path": "C:\\P\\tool.exe", "description": "", "arguments": "-x\u0000"})", "fail"},
    {R"({"exe_path": "C:\\P\\tool.exe", "description": "", "icon": "\u0000"})", "fail"},
    {R"({"exe_path": "C:\\P\\tool.exe", "description": "", "workingdirectory": "C:\u0000"})", "fail"},
    {R"({"exe_path": "C:\\P\\tool.exe", "description": "", "shortcutname": "tool\u0000"})", "fail"},
    {R"({"exe_path": "C:\\P\\tool.exe", "description": "", "destination": "desktop\u0000"})", "fail"},
    // Names that hide what they are.
    {R"({"exe_path": "C:\\P\\tool.exe", "description": "", "shortcutname": "."})", "fail"},
    {R"({"exe_path": "C:\\P\\..exe", "description": ""})", "fail"},
    {R"({"exe_path": "C:\\P\\tool.exe", "description": "", "shortcutname": "tool\u202Etxt.exe"})", "fail"},
    {R"({"exe_path": "C:\\P\\tool\u2066.exe", "description": ""})", "fail"},
    {R"({"exe_path": "C:\\P\\tool.exe", "description": "", "shortcutname": "a\u2029b"})", "fail"},
    // Text fields holding something else than a string.
    {R"({"exe_path": 5, "description": ""})", "fail"},
    {R"({"exe_path": {"path": "C:\\P\\tool.exe"}, "description": ""})", "fail"},
    {R"({"exe_path": null, "description": "", "shortcutname": "tool"})", "fail"},
    {R"({"exe_path": true, "description": "", "shortcutname": "tool"})", "fail"},
    {R"({"exe_path": "C:\\P\\tool.exe", "description": 5})", "fail"},
    {R"({"exe_path": "C:\\P\\tool.exe", "description": "", "arguments": 1})", "fail"},
    {R"({"exe_path": "C:\\P\\tool.exe", "description": "", "icon": {}})", "fail"},
    {R"({"exe_path": "C:\\P\\tool.exe", "description": "", "workingdirectory": false})", "fail"},
    {R"({"exe_path": "C:\\P\\tool.exe", "description": "", "shortcutname": 7})", "fail"},
    {R"({"exe_path": "C:\\P\\tool.exe", "description": "", "destination": 1})", "fail"},
};
