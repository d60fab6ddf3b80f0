// Validates SARIF logs against the published SARIF 2.1.0 JSON schema, as
// the Microsoft SARIF SDK ships it. Usage: node validate_sarif.js FILE...
// Prints each error and exits 1 when a file is not valid.
'use strict';
const fs = require('fs');
const path = require('path');
const Ajv = require('ajv-draft-04');
const addFormats = require('ajv-formats');

const schemaFile = path.join(
    path.dirname(require.resolve('@microsoft/jest-sarif/package.json')),
    'lib', 'schemas', 'sarif-2.1.0-rtm.5.json');
// The schema's language pattern is written for non-Unicode regular
// expressions.
const ajv = new Ajv({allErrors: true, strict: false, unicodeRegExp: false});
addFormats(ajv);
const validate = ajv.compile(JSON.parse(fs.readFileSync(schemaFile, 'utf8')));

let failed = false;
for (const file of process.argv.slice(2)) {
  let log;
  try {
    log = JSON.parse(fs.readFileSync(file, 'utf8'));
  } catch (error) {
    console.log(`${file}: not JSON: ${error.message}`);
    failed = true;
    continue;
  }
  if (!validate(log)) {
    for (const error of validate.errors) {
      console.log(`${file}: ${error.instancePath || '/'} ${error.message} ` +
                  JSON.stringify(error.params));
    }
    failed = true;
  }
}
process.exit(failed ? 1 : 0);
