function runHelpExample(helpText, what)
  % runHelpExample(helpText, what): runs the example of a help text (the
  % lines after "Example:" indented deeper than it) in a workspace of its
  % own. Its comment lines of the form "% <expression> = <value>; ..." state
  % results; each must hold (within 1e-12 of the values' magnitude), and an
  % example must state at least one.
  lines = strsplit(helpText, "\n");
  start = find(! cellfun(@isempty, regexp(lines, '^\s*Example:\s*$', "once")), 1);
  if (isempty(start))
    error("velmoraTest:help", "%s: help has no \"Example:\"", what);
  end
  indent = @(line) numel(line) - numel(strtrim([line "x"])) + 1;
  depth = indent(lines{start});
  code = {};
  expected = {};
  for k = start + 1:numel(lines)
    line = strtrim(lines{k});
    if (isempty(line))
      continue;
    end
    if (indent(lines{k}) <= depth)
      break;
    end
    if (line(1) != "%")
      code{end + 1} = line;
    elseif (! isempty(regexp(line, '^%\s*[A-Za-z]\w*(\([^)]*\))?\s*=[^=]', "once")))
      expected = [expected, splitStatements(strtrim(line(2:end)))];
    end
  end
  if (isempty(code) || isempty(expected))
    error("velmoraTest:help", "%s: the example needs code and a stated result", what);
  end
  evalc(strjoin(code, "\n"));
  for k = 1:numel(expected)
    [lhs, rhs] = strtok(expected{k}, "=");
    actual = eval(lhs);
    value = eval(rhs(2:end));
    ok = isequal(size(actual), size(value)) && ...
         all(abs(actual(:) - value(:)) <= 1e-12 * max([1; abs(value(:))]));
    if (! ok)
      error("velmoraTest:help", "%s: example gives %s = %s, its help says %s", what,
            strtrim(lhs), mat2str(actual, 17), strtrim(rhs(2:end)));
    end
  end
end

function parts = splitStatements(text)
  % Splits "a = [1 2; 3 4]; b = 5" at the semicolons outside brackets.
  parts = {};
  depth = 0;
  from = 1;
  for i = 1:numel(text)
    switch (text(i))
      case {"[", "("}
        depth++;
      case {"]", ")"}
        depth--;
      case ";"
        if (depth == 0)
          parts{end + 1} = strtrim(text(from:i - 1));
          from = i + 1;
        end
    end
  end
  parts{end + 1} = strtrim(text(from:end));
  parts = parts(! cellfun(@isempty, parts));
end
