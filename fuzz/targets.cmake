# Each fuzz target and the layer it exercises, as "name:library". Read by the
# fuzz build and by the test build, which replays every corpus.
set(velto_fuzz_targets
  json_push_parser:velto_api
  project_list_reader:velto_commands
  log_response_reader:velto_commands
  config_reader:velto_config
  command_line:velto_cli
  line_editor:velto_platform
  terminal_form:velto_platform)
