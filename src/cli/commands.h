// The glidectl commands. Each takes the arguments after its name and returns an exit code.
#pragma once

#include "cli/cli_context.h"

#include <span>
#include <string>
#include <string_view>

namespace glide::cli {

using CommandArgs = std::span<const std::string>;

struct Command {
    std::string_view name;
    std::string_view usage; // arguments after the name, for the help text
    std::string_view summary;
    int (*run)(CliContext& context, CommandArgs args);
};

// Every command, in help order.
std::span<const Command> commands();

// Device commands (device_commands.cpp).
int runList(CliContext& context, CommandArgs args);
int runState(CliContext& context, CommandArgs args);
int runDpi(CliContext& context, CommandArgs args);
int runLighting(CliContext& context, CommandArgs args);
int runRate(CliContext& context, CommandArgs args);
int runWatch(CliContext& context, CommandArgs args);

// Setting commands: the pages' changes (dpi_commands.cpp, lighting_commands.cpp).
int runDpiEdit(CliContext& context, CommandArgs args);
int runRateEdit(CliContext& context, CommandArgs args);
int runProfile(CliContext& context, CommandArgs args);
int runLightingEdit(CliContext& context, CommandArgs args);
// set NAME VALUE and get [NAME]: the advanced values (advanced_commands.cpp).
int runSet(CliContext& context, CommandArgs args);
int runGet(CliContext& context, CommandArgs args);
// complete -- WORDS...: what may follow WORDS, for the shell completion (completion.cpp).
int runComplete(CliContext& context, CommandArgs args);

// Document commands (document_commands.cpp).
int runConfig(CliContext& context, CommandArgs args);
int runMacros(CliContext& context, CommandArgs args);

// Button commands (button_commands.cpp).
int runButtons(CliContext& context, CommandArgs args);
int runButton(CliContext& context, CommandArgs args);
// macros bind N GROUP MACRO: button N takes the macro, as the assignment panel binds it.
int runMacrosBind(CliContext& context, CommandArgs args);

// input: the keyboards a macro recording would read (input_commands.cpp).
int runInput(CliContext& context, CommandArgs args);
// glidectl doctor (doctor_command.cpp).
int runDoctor(CliContext& context, CommandArgs args);

// Apply commands (apply_commands.cpp).
int runApply(CliContext& context, CommandArgs args);
int runReadback(CliContext& context, CommandArgs args);
// macros send: every button with its macro written to the mouse, as the macro page's ToSave.
int runMacrosSend(CliContext& context, CommandArgs args);

} // namespace glide::cli
