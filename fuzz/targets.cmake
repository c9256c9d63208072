# Each fuzz target and the layer it exercises, as "name:library". Read by the
# fuzz build and by the test build, which replays every corpus.
set(velto_fuzz_targets
  json_push_parser:velto_api
  project_list_reader:velto_commands
  log_response_reader:velto_commands
  config_reader:velto_config
  command_line:velto_commands
  line_editor:velto_base
  terminal_form:velto_base)
