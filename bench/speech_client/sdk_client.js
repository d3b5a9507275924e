// The service's own JavaScript SDK as a client for the speech benchmark, fed exactly as
// bench_speech_client is: raw 16 kHz mono PCM from a file, one 640-byte chunk per 20 ms of audio
// (faster with a speed), recognising continuously, the stream closed after the last chunk and
// the process ended when the service has ended the session.
//   node sdk_client.js SDK_FOLDER PCM_FILE SECONDS SPEED PUSH_LOG
// The service is the one VELQO_SPEECH_STT_BASE names (recognition path and query added here).
// PUSH_LOG receives when each chunk was pushed (CLOCK_MONOTONIC ns, one per line); the last line
// printed is "results PARTIAL FINAL CANCELLED ENDED ENDED_AT PEAK_KB CPU_AT_START_US" (ENDED: 1
// when the service ended the turn after the last audio, at ENDED_AT on the same clock; 0 0 when it
// did not; PEAK_KB: the process's peak resident memory, VmHWM; CPU_AT_START_US: the process's CPU
// time, user and system, as recognition started: Node's own start-up and the SDK's loading).
'use strict';
const path = require('path');
const fs = require('fs');

const [sdkFolder, pcmFile, secondsArg, speedArg, pushLog] = process.argv.slice(2);
const sdk = require(path.join(sdkFolder, 'node_modules', 'microsoft-cognitiveservices-speech-sdk'));

const kChunk = 640;
const pcm = fs.readFileSync(pcmFile);
const chunks = Math.round(Number(secondsArg) * 50);
const periodNs = BigInt(Math.round(20e6 / Number(speedArg)));

// The region bench_speech_client uses, for a base in the "{region}" form.
const base = (process.env.VELQO_SPEECH_STT_BASE || '').replace('{region}', 'westeurope').replace(/\/+$/, '');
const endpoint = new URL(base + '/stt/speech/universal/v2?language=en-US&format=simple');
const config = sdk.SpeechConfig.fromEndpoint(endpoint);
config.authorizationToken = 'bench-token';
config.speechRecognitionLanguage = 'en-US';
const stream = sdk.AudioInputStream.createPushStream(sdk.AudioStreamFormat.getWaveFormatPCM(16000, 16, 1));
const recognizer = new sdk.SpeechRecognizer(config, sdk.AudioConfig.fromStreamInput(stream));

let partial = 0, final = 0, cancelled = 0, ended = 0, endedAt = 0n;
let closed = false;
recognizer.recognizing = () => { ++partial; };
recognizer.recognized = () => { ++final; };
recognizer.canceled = (_, e) => {
  if (e.reason === sdk.CancellationReason.EndOfStream) {
    end();
  } else {
    ++cancelled;
    console.error('sdk client: cancelled, ' + e.errorDetails);
  }
  finish();
};
recognizer.sessionStopped = () => {
  if (closed)
    end();
  finish();
};
function end() {
  if (!ended) {
    ended = 1;
    endedAt = process.hrtime.bigint();
  }
}

const pushedAt = new Array(chunks);
let finished = false;
function finish() {
  if (finished)
    return;
  finished = true;
  fs.writeFileSync(pushLog, pushedAt.filter((t) => t !== undefined).join('\n') + '\n');
  const peak = /VmHWM:\s*(\d+)/.exec(fs.readFileSync('/proc/self/status', 'utf8'));
  console.log(`results ${partial} ${final} ${cancelled} ${ended} ${endedAt} ${peak ? peak[1] : 0} ${cpuAtStart}`);
  recognizer.close();
  process.exit(0);
}

// Pushes on a schedule kept against the monotonic clock, so that timer drift does not add up.
let next = 0;
let start = 0n;
function push() {
  const now = process.hrtime.bigint();
  while (next < chunks && start + BigInt(next) * periodNs <= now) {
    const offset = (next * kChunk) % pcm.length;
    pushedAt[next] = process.hrtime.bigint();
    stream.write(pcm.buffer.slice(pcm.byteOffset + offset, pcm.byteOffset + offset + kChunk));
    ++next;
  }
  if (next < chunks) {
    const waitMs = Number(start + BigInt(next) * periodNs - process.hrtime.bigint()) / 1e6;
    setTimeout(push, Math.max(0, waitMs));
  } else {
    closed = true;
    stream.close();
    setTimeout(finish, 30000); // the service never ended the session
  }
}
const startUsage = process.cpuUsage();
const cpuAtStart = startUsage.user + startUsage.system;
recognizer.startContinuousRecognitionAsync(() => {}, (error) => {
  console.error('sdk client: could not start, ' + error);
  finish();
});
start = process.hrtime.bigint();
push();
