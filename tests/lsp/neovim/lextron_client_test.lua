-- Neovim's own LSP client against lextron --lsp: the diagnostics against
-- lextron --report on the same file (UTF-16 columns after an emoji), the
-- preferred quick fix applied, a word added to the dictionary, and an edit
-- of one line that changes that line's diagnostics alone. Prints one line a
-- check and ends with the status: 0 when every check held.
local dir = os.getenv('LEXTRON_TEST_DIR')
local binary = os.getenv('LEXTRON_BINARY')
local passed, failed = 0, 0

local function check(ok, what, detail)
  if ok then
    passed = passed + 1
    print('ok - ' .. what)
  else
    failed = failed + 1
    print('not ok - ' .. what .. (detail and (': ' .. vim.inspect(detail)) or ''))
  end
end

local function finish()
  print(string.format('%d passed, %d failed', passed, failed))
  io.stdout:flush()
  os.exit(failed == 0 and 0 or 1)
end

-- Every publishDiagnostics as the server sent it, positions in its units.
local published = {}
local default_handler = vim.lsp.handlers['textDocument/publishDiagnostics']
vim.lsp.handlers['textDocument/publishDiagnostics'] = function(err, result, ctx, config)
  table.insert(published, result)
  return default_handler(err, result, ctx, config)
end

vim.cmd('edit ' .. dir .. '/notes.txt')
vim.bo.filetype = 'text'
local bufnr = vim.api.nvim_get_current_buf()
local client_id = vim.lsp.start_client({ name = 'lextron', cmd = { binary, '--lsp' }, root_dir = dir })
check(client_id ~= nil, 'the client starts the server')
if not client_id then finish() end
vim.lsp.buf_attach_client(bufnr, client_id)
local client = vim.lsp.get_client_by_id(client_id)

local function wait_for_publication(count)
  return vim.wait(15000, function() return #published >= count end, 20)
end

check(wait_for_publication(1), 'diagnostics are published for the file')
if #published == 0 then finish() end
check(client.offset_encoding == 'utf-16', 'the client counts UTF-16 units', client.offset_encoding)

-- The words, lines and columns of lextron --report (bytes from 1).
local expected = {}
for line in io.lines(dir .. '/report.txt') do
  local l, c, word = line:match('^[^:]+:(%d+):(%d+): (%S+)')
  if l then table.insert(expected, { line = tonumber(l) - 1, byte = tonumber(c) - 1, word = word }) end
end
check(#expected == 6, 'the report finds the six misspellings', expected)

local lines = vim.api.nvim_buf_get_lines(bufnr, 0, -1, false)
local function utf16_column(line, byte)
  local _, units = vim.str_utfindex(lines[line + 1], byte)
  return units
end

local function same_as_report(diagnostics)
  if #diagnostics ~= #expected then return false, { got = #diagnostics, want = #expected } end
  for i, d in ipairs(diagnostics) do
    local e = expected[i]
    local want = { line = e.line, character = utf16_column(e.line, e.byte) }
    if d.range.start.line ~= want.line or d.range.start.character ~= want.character then
      return false, { word = e.word, got = d.range.start, want = want }
    end
  end
  return true
end
local ok, detail = same_as_report(published[#published].diagnostics)
check(ok, 'the diagnostics are the report\'s words at its lines and UTF-16 columns', detail)
local teh = published[#published].diagnostics[2]
check(teh and teh.range.start.character == 8 and expected[2].byte == 11,
  'teh after an emoji and an accent is at UTF-16 column 8 (byte 11)', teh and teh.range)
local joined = published[#published].diagnostics[5]
check(joined and joined.range.start.line == 3 and joined.range['end'].line == 4,
  'a word joined across a line end spans it', joined and joined.range)
check(#vim.diagnostic.get(bufnr) == #expected, 'Neovim shows each diagnostic', #vim.diagnostic.get(bufnr))

-- The preferred quick fix of teh, asked as the client asks with the cursor on it.
local function actions_at(line, byte)
  vim.api.nvim_win_set_cursor(0, { line + 1, byte })
  local params = vim.lsp.util.make_range_params(0, client.offset_encoding)
  params.context = { diagnostics = vim.lsp.diagnostic.get_line_diagnostics(bufnr) }
  local answer = client.request_sync('textDocument/codeAction', params, 5000, bufnr)
  return answer and answer.result or {}
end

local actions = actions_at(1, expected[2].byte + 1)
local preferred
for _, action in ipairs(actions) do
  if action.isPreferred then preferred = action end
end
check(preferred and preferred.title == 'Replace with the', 'the preferred fix of teh replaces it with the',
  vim.tbl_map(function(a) return a.title end, actions))
local before_fix = #published
if preferred then
  vim.lsp.util.apply_workspace_edit(preferred.edit, client.offset_encoding)
  check(vim.api.nvim_buf_get_lines(bufnr, 1, 2, false)[1] == '😀 café the cat sat', 'the buffer holds the fix',
    vim.api.nvim_buf_get_lines(bufnr, 1, 2, false)[1])
end
check(wait_for_publication(before_fix + 1), 'the fixed buffer is checked again')
local words = {}
for _, d in ipairs(published[#published].diagnostics) do table.insert(words, d.data.key) end
check(table.concat(words, ' ') == 'wrold qzxlextron recieve recieve wiht', 'teh is fixed and the others remain', words)

-- Add to the dictionary: the command runs in the server, the pair is on disk.
local add
for _, action in ipairs(actions_at(2, 3)) do
  if action.title == "Add 'qzxlextron' to the dictionary" then add = action end
end
check(add and add.command, 'qzxlextron has an add-to-the-dictionary action')
if add then
  local before_add = #published
  local answer = client.request_sync('workspace/executeCommand',
    { command = add.command.command, arguments = add.command.arguments }, 5000, bufnr)
  check(answer and not answer.err, 'the server runs the command', answer)
  local asc = io.open(dir .. '/.lextron.asc')
  local held = asc and asc:read('*a') or ''
  if asc then asc:close() end
  check(held == 'qzxlextron\n', 'the pair on disk holds the word', held)
  check(wait_for_publication(before_add + 1), 'the file is checked again after the word is added')
  words = {}
  for _, d in ipairs(published[#published].diagnostics) do table.insert(words, d.data.key) end
  check(table.concat(words, ' ') == 'wrold recieve recieve wiht', 'the added word is no longer shown', words)
end

-- An edit of one line changes that line's diagnostics only.
local before_edit = published[#published].diagnostics
local before_count = #published
vim.api.nvim_buf_set_lines(bufnr, 5, 6, false, { 'Last line with wurds' })
check(wait_for_publication(before_count + 1), 'the edited buffer is checked again')
local after_edit = published[#published].diagnostics
local others_same = #after_edit == #before_edit
for i = 1, math.min(#after_edit, #before_edit) - 1 do
  others_same = others_same and vim.deep_equal(after_edit[i].range, before_edit[i].range) and
      after_edit[i].data.key == before_edit[i].data.key
end
local last = after_edit[#after_edit]
check(others_same and last.data.key == 'wurds' and last.range.start.line == 5 and last.range.start.character == 15,
  'only the edited line\'s diagnostic changed', { before = before_edit, after = after_edit })
check(published[#published].version == vim.lsp.util.buf_versions[bufnr], 'the diagnostics are of the buffer\'s version',
  { published = published[#published].version, buffer = vim.lsp.util.buf_versions[bufnr] })

vim.lsp.stop_client(client_id)
vim.wait(5000, function() return client.is_stopped() end, 20)
check(client.is_stopped(), 'the server stops when asked')
finish()
